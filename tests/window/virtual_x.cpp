/*
 * Brings up an X server for the window tests, talks to it over its Unix socket in requests packed
 * byte by byte, and runs helper programs against its display. VirtualScreen yields the display
 * name that XClient, RunWithDisplay and the helpers built on it take; WaitForWindowOf then yields
 * the window id that Capture and RequestClose need. XClient sends one request and reads its answer
 * before the next, so replies are not matched by sequence number. Failures come back as values
 * (false, 0, -1, an empty name with problem_ set), which callers have to check.
 */
#include "window/virtual_x.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

namespace plx::test {

namespace {

using Clock = std::chrono::steady_clock;

// Limits each wait for more bytes, not a whole message: ReadExactly starts it afresh after every
// partial read.
constexpr int kIoTimeoutMs = 5000;

// In the child after fork: the standard streams of a background helper.
void QuietStreams(int outFd) {
  const int null = open("/dev/null", O_RDWR);
  dup2(null, STDIN_FILENO);
  dup2(outFd >= 0 ? outFd : null, STDOUT_FILENO);
  dup2(null, STDERR_FILENO);
}

// The pointers refer into `arguments`, which must stay alive and unchanged until exec. The closing
// null pointer is how execvp finds the end of the list.
std::vector<char*> Argv(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// Waits until the descriptor is readable; false when the time runs out.
bool Readable(int fd, int timeoutMs) {
  pollfd entry{fd, POLLIN, 0};
  for (;;) {
    const int ready = poll(&entry, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    // A hang-up or error also counts as ready; the read that follows then reports it as end of
    // file or failure.
    return ready > 0;
  }
}

// A stream socket may hand over a message in pieces, so this goes on until `size` bytes are in.
// End of file before that is a failure; a size of 0 succeeds without reading.
bool ReadExactly(int fd, std::uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    if (!Readable(fd, kIoTimeoutMs)) return false;
    const ssize_t got = read(fd, data + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

// Low byte first, as the 'l' in the connection set-up promises the server: 11 goes out as 0B 00.
void Put16(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
  }
}

// Does no bounds check: the caller makes sure that at + 1 lies inside the buffer.
unsigned Get16(const std::vector<std::uint8_t>& in, std::size_t at) {
  return static_cast<unsigned>(in[at] | (in[at + 1] << 8));
}

std::uint32_t Get32(const std::vector<std::uint8_t>& in, std::size_t at) {
  return static_cast<std::uint32_t>(in[at]) | (static_cast<std::uint32_t>(in[at + 1]) << 8) |
         (static_cast<std::uint32_t>(in[at + 2]) << 16) |
         (static_cast<std::uint32_t>(in[at + 3]) << 24);
}

// X counts request lengths in units of four bytes, so a name of uneven length needs filling up.
void PadTo4(std::vector<std::uint8_t>& out) {
  while (out.size() % 4 != 0) out.push_back(0);
}

// ":5" and ":5.0" both give 5, as atoi stops at the dot. A name without a colon, such as the empty
// one of a server that did not start, gives -1.
int DisplayNumber(const std::string& display) {
  const std::size_t colon = display.find(':');
  if (colon == std::string::npos) return -1;
  return std::atoi(display.c_str() + colon + 1);
}

}  // namespace

// ---------------------------------------------------------------- the server

VirtualScreen::VirtualScreen(int width, int height) {
  int ready[2];
  if (pipe(ready) != 0) {
    problem_ = "pipe failed";
    return;
  }
  // The child inherits the pipe's write end under this same number, since pipe() does not mark it
  // close-on-exec.
  const std::string fd = std::to_string(ready[1]);
  const std::string geometry = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const std::vector<std::string> arguments = {"Xvfb",   "-displayfd", fd,    "-screen", "0",
                                              geometry, "-nolisten",  "tcp", "-noreset"};
  pid_ = fork();
  if (pid_ == 0) {
    close(ready[0]);
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlive the test
    QuietStreams(-1);
    std::vector<char*> argv = Argv(arguments);
    execvp(argv[0], argv.data());
    // _exit rather than exit: the child must not run the test program's exit handlers or flush its
    // copied output buffers.
    _exit(127);
  }
  // With the parent's copy closed, a server that dies early shows up as end of file below instead
  // of using up the whole timeout.
  close(ready[1]);
  if (pid_ < 0) {
    close(ready[0]);
    problem_ = "fork failed";
    return;
  }
  // Xvfb writes the display number it took once it accepts connections.
  std::string number;
  const auto deadline = Clock::now() + kWindowTimeout;
  // Waits in slices of 200 ms so that the deadline is looked at in between. Only the newline
  // proves the number complete: "1" could be the start of "12".
  while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
    if (!Readable(ready[0], 200)) continue;
    char buffer[32];
    const ssize_t got = read(ready[0], buffer, sizeof buffer);
    if (got <= 0) break;
    number.append(buffer, static_cast<std::size_t>(got));
  }
  close(ready[0]);
  if (number.find('\n') == std::string::npos) {
    problem_ = "Xvfb did not start (is the package xvfb installed?)";
    return;
  }
  name_ = ":" + number.substr(0, number.find('\n'));
}

VirtualScreen::~VirtualScreen() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    // Collects the child, so that no zombie is left and the server has ended before the destructor
    // returns.
    waitpid(pid_, &status, 0);
  }
}

// ---------------------------------------------------------------- the client

XClient::XClient(const std::string& display) {
  const int number = DisplayNumber(display);
  if (number < 0) return;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return;
  }
  socket_ = fd;
  // Connection set-up: little-endian, protocol 11.0, no authorisation (Xvfb's default).
  std::vector<std::uint8_t> setup = {'l', 0};
  // Version 11.0, then two zero lengths for the authorisation name and data, then padding: 12
  // bytes with the two above.
  Put16(setup, 11);
  Put16(setup, 0);
  Put16(setup, 0);
  Put16(setup, 0);
  Put16(setup, 0);
  // The first 8 bytes of the answer: byte 0 is 1 on success, and bytes 6 and 7 give the length of
  // the rest in units of four bytes.
  std::vector<std::uint8_t> head(8);
  if (!Send(setup) || !ReadExactly(socket_, head.data(), head.size()) || head[0] != 1) {
    close(socket_);
    socket_ = -1;
    return;
  }
  std::vector<std::uint8_t> rest(Get16(head, 6) * 4u);
  if (!ReadExactly(socket_, rest.data(), rest.size())) {
    close(socket_);
    socket_ = -1;
    return;
  }
  // The protocol puts the image byte order at byte 30 of the whole answer; `rest` lacks the first
  // 8, hence index 22. Zero means least significant byte first.
  lsbImages_ = rest[30 - 8] == 0;
}

XClient::~XClient() {
  if (socket_ >= 0) close(socket_);
}

bool XClient::Send(const std::vector<std::uint8_t>& request) {
  std::size_t done = 0;
  while (done < request.size()) {
    const ssize_t sent = write(socket_, request.data() + done, request.size() - done);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    done += static_cast<std::size_t>(sent);
  }
  return true;
}

// Replies, errors and events all begin with a 32-byte block, so skipping an event leaves the
// stream in step. A reply may go on after it, by the count in bytes 4 to 7 times four.
bool XClient::Reply(std::vector<std::uint8_t>& reply) {
  for (;;) {
    reply.assign(32, 0);
    if (!ReadExactly(socket_, reply.data(), reply.size())) return false;
    if (reply[0] == 0) return false;  // an error
    if (reply[0] != 1) continue;      // an event: none was asked for, skip it
    const std::size_t extra = Get32(reply, 4) * 4u;
    reply.resize(32 + extra);
    return ReadExactly(socket_, reply.data() + 32, extra);
  }
}

std::uint32_t XClient::Atom(const std::string& name) {
  std::vector<std::uint8_t> request = {16, 0};  // InternAtom
  // Length in four-byte units, two for the header and the name rounded up: "WM_PROTOCOLS" with 12
  // letters gives 2 + 3 = 5.
  Put16(request, static_cast<unsigned>(2 + (name.size() + 3) / 4));
  Put16(request, static_cast<unsigned>(name.size()));
  Put16(request, 0);
  request.insert(request.end(), name.begin(), name.end());
  PadTo4(request);
  std::vector<std::uint8_t> reply;
  if (!Send(request) || !Reply(reply)) return 0;
  return Get32(reply, 8);
}

bool XClient::Capture(std::uint32_t window, int width, int height, WindowImage& image) {
  if (socket_ < 0) return false;
  std::vector<std::uint8_t> request = {73, 2};  // GetImage, ZPixmap
  Put16(request, 5);
  Put32(request, window);
  Put16(request, 0);
  Put16(request, 0);
  Put16(request, static_cast<unsigned>(width));
  Put16(request, static_cast<unsigned>(height));
  // Plane mask: all bits of each pixel.
  Put32(request, 0xFFFFFFFF);
  std::vector<std::uint8_t> reply;
  if (!Send(request) || !Reply(reply)) return false;
  // A 24-bit TrueColor window, 32 bits a pixel: red, green, blue in the low three bytes.
  const std::size_t expected =
      32 + static_cast<std::size_t>(width) * 4u * static_cast<std::size_t>(height);
  // Byte 1 of the reply is the depth. `image` is not touched before this check, so a failed
  // capture leaves the caller's earlier picture in place.
  if (reply[1] != 24 || reply.size() < expected) return false;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const std::size_t at = 32 + i * 4;
    std::uint32_t value = lsbImages_ ? Get32(reply, at)
                                     : (static_cast<std::uint32_t>(reply[at]) << 24) |
                                           (static_cast<std::uint32_t>(reply[at + 1]) << 16) |
                                           (static_cast<std::uint32_t>(reply[at + 2]) << 8) |
                                           reply[at + 3];
    // The top byte is unused at depth 24 and is cleared, so that pixels compare equal to
    // 0x00RRGGBB values.
    image.pixels[i] = value & 0xFFFFFF;
  }
  return true;
}

bool XClient::RequestClose(std::uint32_t window) {
  if (socket_ < 0) return false;
  const std::uint32_t protocols = Atom("WM_PROTOCOLS");
  const std::uint32_t deleteWindow = Atom("WM_DELETE_WINDOW");
  if (protocols == 0 || deleteWindow == 0) return false;
  std::vector<std::uint8_t> request = {25, 0};  // SendEvent, no propagation
  // 11 units are 44 bytes: 12 of request header and the 32-byte event.
  Put16(request, 11);
  Put32(request, window);
  Put32(request, 0);      // no event mask: to the client that made the window
  request.push_back(33);  // ClientMessage
  request.push_back(32);  // format: 32-bit data
  Put16(request, 0);
  Put32(request, window);
  Put32(request, protocols);
  Put32(request, deleteWindow);
  Put32(request, 0);  // CurrentTime
  // A ClientMessage has room for five 32-bit values; the unused three are still sent to fill the
  // event.
  for (int i = 0; i < 3; ++i) Put32(request, 0);
  // A round trip afterwards: the event has been delivered once the server answers.
  return Send(request) && Atom("WM_PROTOCOLS") == protocols;
}

// ---------------------------------------------------------------- helpers

WindowImage ImageOf(const Picture& picture) {
  WindowImage image;
  image.width = kSurfaceWidth;
  image.height = kSurfaceHeight;
  for (const auto& row : picture) image.pixels.insert(image.pixels.end(), row.begin(), row.end());
  return image;
}

// Returns -1 when no pipe or process could be made, 127 when the program could not be executed,
// and 128 plus the signal number when a signal ended it: SIGTERM, 15, gives 143.
int RunWithDisplay(const std::string& display, const std::vector<std::string>& arguments,
                   std::string* out) {
  int output[2];
  if (pipe(output) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(output[0]);
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    QuietStreams(output[1]);
    std::vector<char*> argv = Argv(arguments);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // Without this the read loop would never see end of file, as the parent itself would still hold
  // the write end.
  close(output[1]);
  if (pid < 0) {
    close(output[0]);
    return -1;
  }
  std::string text;
  char buffer[256];
  // Output is drained before waitpid: a child that fills the pipe would otherwise block in write
  // while the parent waits for it to end.
  for (;;) {
    const ssize_t got = read(output[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(output[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (out != nullptr) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool Xdotool(const std::string& display, const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {"xdotool"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunWithDisplay(display, command) == 0;
}

std::uint32_t WaitForWindowOf(const std::string& display, pid_t pid) {
  const auto deadline = Clock::now() + kWindowTimeout;
  while (Clock::now() < deadline) {
    std::string out;
    if (RunWithDisplay(display,
                       {"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)},
                       &out) == 0) {
      // strtoul stops at the first line end, so of several windows found the first listed is
      // taken.
      const unsigned long id = std::strtoul(out.c_str(), nullptr, 10);
      if (id != 0) return static_cast<std::uint32_t>(id);
    }
    if (kill(pid, 0) != 0) return 0;  // it is gone
    std::this_thread::sleep_for(20ms);
  }
  return 0;
}

bool WaitForImage(XClient& client, std::uint32_t window, const WindowImage& expected,
                  WindowImage& last) {
  // The deadline is checked after a capture, so at least one picture is tried even on a slow
  // machine. When a capture fails, `last` keeps the one before it, or stays as the caller passed
  // it.
  const auto deadline = Clock::now() + kWindowTimeout;
  for (;;) {
    if (client.Capture(window, expected.width, expected.height, last) &&
        last.pixels == expected.pixels) {
      return true;
    }
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(15ms);
  }
}

std::string DescribeDifference(const WindowImage& expected, const WindowImage& actual) {
  // An image never filled has no pixels and ends here, before At could index past its end.
  if (actual.pixels.size() != expected.pixels.size()) {
    return "no picture of the window could be taken";
  }
  std::size_t count = 0;
  std::ostringstream first;
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      if (expected.At(x, y) == actual.At(x, y)) continue;
      // Only the first difference is described, the rest just counted, for example "3 pixels
      // differ; first at (10, 4): expected ffffff, shown 0". Coordinates are decimal, colours
      // hexadecimal.
      if (count++ == 0) {
        first << std::hex << " first at (" << std::dec << x << ", " << y << "): expected "
              << std::hex << expected.At(x, y) << ", shown " << actual.At(x, y);
      }
    }
  }
  return std::to_string(count) + " pixels differ;" + first.str();
}

}  // namespace plx::test
