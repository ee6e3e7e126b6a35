// Window tests on a desktop of their own: an Xvfb server on a free display number, a
// minimal X client that reads a window's pixels and asks a window to close, and the
// real pointer and keyboard events of xdotool.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/console/png_image.h"

namespace plx::test {

using namespace std::chrono_literals;

// The time every wait for the window gives it before the test fails.
inline constexpr std::chrono::milliseconds kWindowTimeout = 20s;

// An Xvfb server, started on the first free display number and ended with the object.
class VirtualScreen {
 public:
  VirtualScreen(int width = 1280, int height = 1024);
  ~VirtualScreen();
  VirtualScreen(const VirtualScreen&) = delete;
  VirtualScreen& operator=(const VirtualScreen&) = delete;

  bool running() const { return !name_.empty(); }
  const std::string& name() const { return name_; }  // ":N"
  const std::string& problem() const { return problem_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
  std::string problem_;
};

// Pixels of a window, 0x00RRGGBB, row by row.
struct WindowImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// A 640x350 picture (headless --png, RenderPicture) as a window image.
WindowImage ImageOf(const Picture& picture);

// A connection of its own to the X server, speaking the core protocol directly.
class XClient {
 public:
  explicit XClient(const std::string& display);
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  bool connected() const { return socket_ >= 0; }

  // The window's contents as the server holds them (a screenshot); false when the window
  // cannot be read (not there, not mapped).
  bool Capture(std::uint32_t window, int width, int height, WindowImage& image);

  // What the close button of a window manager does: WM_DELETE_WINDOW to the window.
  bool RequestClose(std::uint32_t window);

 private:
  bool Send(const std::vector<std::uint8_t>& request);
  // Reads the reply to the last request; false on an X error or a broken connection.
  bool Reply(std::vector<std::uint8_t>& reply);
  std::uint32_t Atom(const std::string& name);

  int socket_ = -1;
  bool lsbImages_ = true;
};

// Runs a program with DISPLAY set; its exit status, and its standard output in `out`.
int RunWithDisplay(const std::string& display, const std::vector<std::string>& arguments,
                   std::string* out = nullptr);

// xdotool with these arguments on the display; true when it succeeded.
bool Xdotool(const std::string& display, const std::vector<std::string>& arguments);

// The window of a process (by its _NET_WM_PID), waiting for it to appear; 0 if none came.
std::uint32_t WaitForWindowOf(const std::string& display, pid_t pid);

// Polls until the window shows exactly `expected` (width x height), or the time is up;
// `last` holds the last picture taken.
bool WaitForImage(XClient& client, std::uint32_t window, const WindowImage& expected,
                  WindowImage& last);

// How many pixels differ, and where the first one is (for messages).
std::string DescribeDifference(const WindowImage& expected, const WindowImage& actual);

}  // namespace plx::test
