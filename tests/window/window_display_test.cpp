// The window display in this process, on an Xvfb desktop of the test's own: what the
// window shows (read back from the X server), and the real pointer and key events of
// xdotool as the driver and ReadKey see them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "control/control.h"
#include "platform/console/display.h"
#include "platform/console/failure.h"
#include "platform/console/mouse_driver.h"
#include "platform/console/options.h"
#include "platform/console/png_image.h"
#include "platform/console/screen_model.h"
#include "platform/frame/displays.h"
#include "platform/frame/start.h"
#include "platform/window/pointer_arrow.h"
#include "screen/console_screen.h"
#include "screen/console_system.h"
#include "window/virtual_x.h"

namespace plx::test {
namespace {

using Clock = std::chrono::steady_clock;

// A blocking read that never gets its event would hang the test: end it instead.
class Watchdog {
 public:
  Watchdog()
      : thread_([this] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!done_.wait_for(lock, 2 * kWindowTimeout, [this] { return stopped_; })) {
            std::fprintf(stderr, "window test: an input wait never returned\n");
            std::_Exit(1);
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    done_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool stopped_ = false;
  std::thread thread_;
};

// The picture as the headless display renders it, scaled as the window should show it.
WindowImage Expected(int scale, bool crt, bool withArrowAt = false, int ax = 0, int ay = 0) {
  auto picture = std::make_unique<Picture>();
  RenderPicture(Screen(), *picture);
  if (withArrowAt) DrawPointerArrow(*picture, ax, ay);
  WindowImage image;
  image.width = kSurfaceWidth * scale;
  image.height = (crt ? 480 : kSurfaceHeight) * scale;
  image.pixels.resize(static_cast<std::size_t>(image.width) *
                      static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    const int line = crt ? y * kSurfaceHeight / image.height : y / scale;
    for (int x = 0; x < image.width; ++x) {
      image.pixels[static_cast<std::size_t>(y * image.width + x)] =
          (*picture)[static_cast<std::size_t>(line)][static_cast<std::size_t>(x / scale)];
    }
  }
  return image;
}

void Driver(int function) {
  RegisterBlock block{};
  block.ax = function;
  MouseDriverInterrupt(block);
}

// A form-like graphics screen: boxes, lines, text in the form's colours, a check mark and
// the cursor bar.
void DrawSampleSurface() {
  EnterGraphicsMode();
  SetColours(1, 7);
  ClearScreen();
  FillBox(8, 14, 631, 335, 7);
  DrawLine(8, 14, 631, 14, 15);
  DrawLine(8, 14, 8, 335, 15);
  DrawLine(631, 14, 631, 335, 8);
  DrawLine(8, 335, 631, 335, 8);
  DrawLine(100, 300, 300, 200, 4);
  MoveCursor(3, 5);
  WriteText("Program parameters \xFB \xB3 0123456789");
  SetColours(15);
  MoveCursor(5, 5);
  WriteText("Save");
}

// The window's entry of the table of displays.
const DisplayEntry& Window() {
  return *FindDisplay("window");
}

class WindowDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.running()) << x_.problem();
    setenv("DISPLAY", x_.name().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    ResetScreen();
    ResetMouseDriver();
  }

  void TearDown() override {
    if (HaveDisplay()) {
      CurrentDisplay().Close(0);
      UseDisplay(nullptr);
    }
  }

  void Open(int scale, const std::string& aspect = "") {
    NameProgramQueries({ConfigurationPath});  // as the program's main does
    PlatformOptions options;
    options.display = "window";
    options.displayOptions["--scale"] = std::to_string(scale);
    if (!aspect.empty()) options.displayOptions["--aspect"] = aspect;
    SetOptions(options);
    UseDisplay(MakeDisplay(Window(), options));
    window_ = WaitForWindowOf(x_.name(), getpid());
    ASSERT_NE(window_, 0u) << "the window did not appear";
  }

  // Shows the screen model and waits until the window holds exactly `expected`.
  void ExpectShown(const WindowImage& expected) {
    CurrentDisplay().Present();
    WindowImage shown;
    EXPECT_TRUE(WaitForImage(client_, window_, expected, shown))
        << DescribeDifference(expected, shown);
  }

  // Polls the pointer, as the mouse loop does, until it reports `wanted`.
  bool PollUntil(int buttons, int x, int y, PointerState& last) {
    const auto deadline = Clock::now() + kWindowTimeout;
    while (Clock::now() < deadline) {
      last = PollMouse();
      if (last.buttons == buttons && last.x == x && last.y == y) return true;
    }
    return false;
  }

  void Xdo(const std::vector<std::string>& arguments) {
    ASSERT_TRUE(Xdotool(x_.name(), arguments)) << "xdotool " << arguments.front();
  }

  std::string Id() const { return std::to_string(window_); }

  VirtualScreen x_;
  XClient client_{x_.name()};
  std::uint32_t window_ = 0;
};

TEST_F(WindowDisplayTest, TextScreenShownWithTheHeadlessGlyphsAndColours) {
  Open(1);
  SetColours(7, 0);
  WriteText(" Mouse functions disabled from command line.", true);
  SetColours(14, 1);
  WriteText("\xC9\xCD\xBB \xFB \xB3 \x01 caf\x82 ", true);
  SetColours(0, 7);
  MoveCursor(25, 70);
  WriteText("bottom row");
  ExpectShown(Expected(1, false));
}

TEST_F(WindowDisplayTest, GraphicsSurfaceShownPixelForPixel) {
  Open(1);
  DrawSampleSurface();
  ExpectShown(Expected(1, false));
  // Back on the text screen afterwards, as at the fatal end.
  LeaveGraphicsMode();
  SetColours(7, 0);
  ClearScreen();
  WriteText("Unrecoverable error :  62 ", true);
  ExpectShown(Expected(1, false));
}

TEST_F(WindowDisplayTest, WholeScaleMakesEachPixelASquareBlock) {
  Open(2);
  DrawSampleSurface();
  ExpectShown(Expected(2, false));
}

TEST_F(WindowDisplayTest, CrtAspectStretchesThe350LinesTo4By3) {
  Open(1, "crt");
  DrawSampleSurface();
  ExpectShown(Expected(1, true));
}

TEST_F(WindowDisplayTest, ResizedWindowKeepsAWholeScaleCentredOnBlack) {
  Open(1);
  DrawSampleSurface();
  // Only a window wholly on the desktop can be read back.
  Xdo({"windowmove", "--sync", Id(), "0", "0"});
  Xdo({"windowsize", "--sync", Id(), "1280", "900"});
  // Scale 2 fits: 1280x700 at (0, 100), black above and below.
  const WindowImage inner = Expected(2, false);
  WindowImage expected;
  expected.width = 1280;
  expected.height = 900;
  expected.pixels.assign(1280u * 900u, 0);
  for (int y = 0; y < inner.height; ++y) {
    for (int x = 0; x < inner.width; ++x) {
      expected.pixels[static_cast<std::size_t>((y + 100) * 1280 + x)] = inner.At(x, y);
    }
  }
  // The window learns its new size from its events.
  const auto deadline = Clock::now() + kWindowTimeout;
  WindowImage shown;
  bool same = false;
  while (!same && Clock::now() < deadline) {
    PollMouse();
    same = client_.Capture(window_, 1280, 900, shown) && shown.pixels == expected.pixels;
  }
  EXPECT_TRUE(same) << DescribeDifference(expected, shown);
}

TEST_F(WindowDisplayTest, DefaultScaleIsTheLargestThatFitsTheScreen) {
  // 1280x1024 leaves room for scale 1 only once the window's frame is allowed for; a
  // larger desktop gets scale 3.
  struct Case {
    int width, height, scale;
  } cases[] = {{1280, 1024, 1}, {2000, 1200, 3}};
  for (const Case& c : cases) {
    VirtualScreen desktop(c.width, c.height);
    ASSERT_TRUE(desktop.running()) << desktop.problem();
    setenv("DISPLAY", desktop.name().c_str(), 1);
    PlatformOptions options;
    options.display = "window";
    UseDisplay(MakeDisplay(Window(), options));
    const std::uint32_t window = WaitForWindowOf(desktop.name(), getpid());
    ASSERT_NE(window, 0u);
    std::string geometry;
    RunWithDisplay(desktop.name(),
                   {"xdotool", "getwindowgeometry", "--shell", std::to_string(window)}, &geometry);
    EXPECT_NE(geometry.find("WIDTH=" + std::to_string(640 * c.scale) + "\n"), std::string::npos)
        << geometry;
    EXPECT_NE(geometry.find("HEIGHT=" + std::to_string(350 * c.scale) + "\n"), std::string::npos)
        << geometry;
    CurrentDisplay().Close(0);
    UseDisplay(nullptr);
  }
}

TEST_F(WindowDisplayTest, ArrowDrawnOnlyWhileTheDriverShowsThePointer) {
  Open(1);
  DrawSampleSurface();
  Xdo({"mousemove", "--window", Id(), "200", "100"});
  PointerState pointer;
  ASSERT_TRUE(PollUntil(0, 200, 100, pointer)) << pointer.x << "," << pointer.y;
  ExpectShown(Expected(1, false));  // no reset and show yet: hidden

  Driver(0);  // reset: still hidden
  Driver(1);  // show
  ASSERT_TRUE(MousePointerShown());
  ExpectShown(Expected(1, false, true, 200, 100));

  Xdo({"mousemove", "--window", Id(), "633", "340"});  // at the corner, clipped
  ASSERT_TRUE(PollUntil(0, 633, 340, pointer));
  ExpectShown(Expected(1, false, true, 633, 340));

  Driver(2);  // hidden while an editor draws
  MoveCursor(10, 10);
  WriteText("edited");
  ExpectShown(Expected(1, false));
  Driver(1);
  ExpectShown(Expected(1, false, true, 633, 340));
}

TEST_F(WindowDisplayTest, PointerScaledBackToThe640By350Surface) {
  struct Case {
    int scale;
    const char* aspect;
    int wx, wy, x, y;
  } cases[] = {
      {2, "", 301, 151, 150, 75},
      {2, "", 1279, 699, 639, 349},
      {1, "crt", 320, 479, 320, 349},
      {1, "crt", 10, 240, 10, 175},
  };
  for (const Case& c : cases) {
    Open(c.scale, c.aspect);
    Xdo({"mousemove", "--window", Id(), std::to_string(c.wx), std::to_string(c.wy)});
    PointerState pointer;
    EXPECT_TRUE(PollUntil(0, c.x, c.y, pointer))
        << c.wx << "," << c.wy << " gave " << pointer.x << "," << pointer.y;
    CurrentDisplay().Close(0);
    UseDisplay(nullptr);
  }
}

TEST_F(WindowDisplayTest, ButtonsReportedAsTheDriverReportsThem) {
  Open(1);
  Xdo({"mousemove", "--window", Id(), "40", "30"});
  struct Step {
    const char* action;
    const char* button;
    int buttons;
  } steps[] = {
      {"mousedown", "1", 1}, {"mousedown", "3", 3}, {"mouseup", "1", 2},
      {"mousedown", "2", 6}, {"mouseup", "3", 4},   {"mouseup", "2", 0},
  };
  for (const Step& step : steps) {
    Xdo({step.action, step.button});
    PointerState pointer;
    EXPECT_TRUE(PollUntil(step.buttons, 40, 30, pointer))
        << step.action << " " << step.button << " gave " << pointer.buttons;
  }
}

TEST_F(WindowDisplayTest, QuickClickSeenByTheNextPolls) {
  Open(1);
  Xdo({"mousemove", "--window", Id(), "64", "64"});
  PointerState pointer;
  ASSERT_TRUE(PollUntil(0, 64, 64, pointer));
  // Press and release reach the window together; the press must still be seen.
  Xdo({"click", "1"});
  Xdo({"mousemove", "--window", Id(), "65", "64"});
  bool pressed = false;
  const auto deadline = Clock::now() + kWindowTimeout;
  while (Clock::now() < deadline) {
    pointer = PollMouse();
    if (pointer.buttons == 1) pressed = true;
    if (pointer.x == 65) break;
  }
  EXPECT_TRUE(pressed);
  EXPECT_EQ(pointer.buttons, 0);
}

TEST_F(WindowDisplayTest, KeysArriveAsTheCharactersReadKeyGives) {
  Open(1);
  Xdo({"windowfocus", "--sync", Id()});
  Xdo({"key",      "Return", "Tab",        "BackSpace", "Escape",  "Up",         "F5",
       "Delete",   "Home",   "shift+Tab",  "a",         "shift+b", "space",      "ctrl+d",
       "KP_Enter", "7",      "numbersign", "alt+x",     "y",       "alt+Return", "z"});
  const int expected[] = {13,  9,   8, 27, 0,   0,   0, 0,   0, 'a',
                          'B', ' ', 4, 13, '7', '#', 0, 'y', 0, 'z'};
  Watchdog watchdog;
  for (const int key : expected) EXPECT_EQ(ReadQueuedKey(), key);
}

// Keys typed during a timed wait are kept for the keyboard, as in the PC's 15-key buffer.
TEST_F(WindowDisplayTest, KeysTypedDuringATimedWaitFillA15KeyBuffer) {
  Open(1);
  Xdo({"windowfocus", "--sync", Id()});
  Xdo({"type", "abcdefghijklmnopqrst"});
  for (const auto end = Clock::now() + std::chrono::seconds(1); Clock::now() < end;) {
    WaitBriefly(SecondsSinceMidnight() + 0.1);
  }
  Xdo({"type", "Z"});
  Watchdog watchdog;
  std::string read;
  for (int i = 0; i < 16; ++i) read += static_cast<char>(ReadQueuedKey());
  EXPECT_EQ(read, "abcdefghijklmnoZ");
}

// The mouse loop reads no keys: those typed while it polls are not kept for a field.
TEST_F(WindowDisplayTest, KeysTypedWhileThePointerIsPolledAreDropped) {
  Open(1);
  Xdo({"windowfocus", "--sync", Id()});
  Xdo({"type", "abc"});
  // A pointer move after the keys: once the poll sees it, the keys before it are in.
  Xdo({"mousemove", "--window", Id(), "10", "10"});
  PointerState pointer;
  ASSERT_TRUE(PollUntil(0, 10, 10, pointer));
  Xdo({"type", "Z"});
  Watchdog watchdog;
  EXPECT_EQ(ReadQueuedKey(), 'Z');
}

// An editor runs with the pointer hidden; clicks made meanwhile are not replayed when it
// is shown again, and the next poll reports the pointer where it is.
TEST_F(WindowDisplayTest, ClicksWhileThePointerIsHiddenAreNotReplayed) {
  Open(1);
  Driver(1);  // shown
  Xdo({"mousemove", "--window", Id(), "20", "20"});
  PointerState pointer;
  ASSERT_TRUE(PollUntil(0, 20, 20, pointer));
  Driver(2);  // hidden: an editor at work
  Xdo({"mousemove", "--window", Id(), "300", "230", "click", "1", "mousemove", "--window", Id(),
       "300", "330", "click", "1", "mousemove", "--window", Id(), "40", "40"});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Driver(1);  // the editor is done
  Xdo({"mousemove", "--window", Id(), "50", "50"});
  Watchdog watchdog;
  bool pressSeen = false;
  const auto deadline = Clock::now() + kWindowTimeout;
  while (Clock::now() < deadline) {
    pointer = PollMouse();
    if (pointer.buttons != 0) pressSeen = true;
    if (pointer.x == 50 && pointer.y == 50) break;
  }
  EXPECT_FALSE(pressSeen) << "a click made while the pointer was hidden was replayed";
  EXPECT_EQ(pointer.x, 50);
}

// With nothing to lose (no form here), the close button and Ctrl-C end at once.
TEST_F(WindowDisplayTest, ClosingTheWindowEndsEveryWaitWithStatus130) {
  enum class Wait { kReadKey, kPollPointer, kWaitBriefly, kCtrlC };
  for (const Wait wait : {Wait::kReadKey, Wait::kPollPointer, Wait::kWaitBriefly, Wait::kCtrlC}) {
    Open(1);
    if (wait == Wait::kCtrlC) {
      Xdo({"windowfocus", "--sync", Id()});
      Xdo({"key", "ctrl+c"});
    } else {
      ASSERT_TRUE(client_.RequestClose(window_));
    }
    Watchdog watchdog;
    int status = -1;
    try {
      for (;;) {
        if (wait == Wait::kReadKey || wait == Wait::kCtrlC) ReadQueuedKey();
        if (wait == Wait::kPollPointer) PollMouse();
        // A long timed wait: the close ends it.
        if (wait == Wait::kWaitBriefly) WaitBriefly(SecondsSinceMidnight() + 10);
      }
    } catch (const ProgramEnd& end) {
      status = end.status;
    }
    EXPECT_EQ(status, 130) << static_cast<int>(wait);
    CurrentDisplay().Close(status);
    UseDisplay(nullptr);
  }
}

TEST_F(WindowDisplayTest, TitleNamesTheProgramAndTheFileItEdits) {
  Open(1);
  std::string title;
  RunWithDisplay(x_.name(), {"xdotool", "getwindowname", Id()}, &title);
  const std::string program = ProgramFilePath();
  const std::string file = program.substr(0, program.rfind('/')) + "/plx.cfg";
  EXPECT_NE(title.find("plx_cfg"), std::string::npos) << title;
  EXPECT_NE(title.find(file), std::string::npos) << title;
}

TEST_F(WindowDisplayTest, WithoutADisplayAOneLineUsageError) {
  struct Case {
    const char* display;  // nullptr: DISPLAY not set at all
  } cases[] = {{nullptr}, {""}, {":97531"}};
  for (const Case& c : cases) {
    if (c.display == nullptr) {
      unsetenv("DISPLAY");
    } else {
      setenv("DISPLAY", c.display, 1);
    }
    EXPECT_FALSE(Window().canServe(Window())) << (c.display ? c.display : "unset");
    PlatformOptions options;
    options.display = "window";
    try {
      MakeDisplay(Window(), options);
      ADD_FAILURE() << "a window opened without a display";
    } catch (const UsageError& error) {
      EXPECT_EQ(error.message.rfind("plx_cfg: ", 0), 0u) << error.message;
      EXPECT_EQ(error.message.find('\n'), std::string::npos) << error.message;
      EXPECT_NE(error.message.find("display"), std::string::npos) << error.message;
    }
  }
  setenv("DISPLAY", x_.name().c_str(), 1);
  EXPECT_TRUE(Window().canServe(Window()));
}

}  // namespace
}  // namespace plx::test
