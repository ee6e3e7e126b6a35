// The terminal's input into the input queue: keys through the decoder, xterm and gpm
// mouse reports as the driver's pointer, answers to requests dropped; and the signals
// while the terminal is ours.
#include <poll.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/console/failure.h"
#include "platform/terminal/terminal_display.h"
#include "platform/terminal/terminal_signals.h"

namespace plx::terminal {

namespace {
// How long the rest of a report may take to arrive after its first bytes.
constexpr int kReportRestMs = 50;
}  // namespace

void TerminalDisplay::Gather(Awaiting awaiting, int timeoutMs) {
  if (awaiting == Awaiting::kKey || awaiting == Awaiting::kPointer) {
    // Waiting for the person: the cursor where the person works.
    awaiting_ = awaiting;
    if (CursorFollows() && cursorShown_ && timeoutMs != 0) WriteOut(CursorToWork());
  }
  // gpm's events come on a socket ncurses keeps to itself, which this wait cannot see:
  // with gpm's mouse a poll waits a held button's step at most.
  if (awaiting == Awaiting::kPointer && !mouse_.xtermReports && timeoutMs == kUntilInput) {
    timeoutMs = kHeldPollWaitMs;
  }
  Pump(timeoutMs);
}

// Takes what has come; with nothing there, waits up to timeoutMs (-1: until something
// comes) and takes that. Returns whether any input came.
bool TerminalDisplay::Pump(int timeoutMs) {
  HandleSignals();
  if (ReadAvailable()) {
    return true;
  }
  if (timeoutMs == 0) {
    return false;
  }
  pollfd wait[2] = {{kInput, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
  poll(wait, 2, timeoutMs);
  HandleSignals();
  if ((wait[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    // The terminal is gone without a hang-up signal reaching us: end as if it had.
    Input().Push({InputEvent::Kind::kClose, 0, 0, 0, 0, kExitSignalBase + SIGHUP});
    return false;
  }
  return ReadAvailable();
}

bool TerminalDisplay::ReadAvailable() {
  bool any = false;
  wint_t value = 0;
  for (;;) {
    int kind = wget_wch(input_, &value);
    if (kind == ERR && decoder_.MidSequence()) {
      // A key's sequence cut between two reads: its rest is on the way.
      wtimeout(input_, kReportRestMs);
      kind = wget_wch(input_, &value);
      nodelay(input_, TRUE);
    }
    if (kind == ERR) {
      break;
    }
    any = true;
    TakeInput(kind == KEY_CODE_YES, static_cast<std::uint32_t>(value));
  }
  EndOfKeys();
  return any;
}

std::string TerminalDisplay::ReadReportRest(bool (*done)(int), std::size_t longest) {
  std::string rest;
  wtimeout(input_, kReportRestMs);
  while (rest.size() < longest) {
    const int byte = wgetch(input_);
    if (byte == ERR || byte > 0xFF) {
      break;
    }
    rest += static_cast<char>(byte);
    if (done(byte)) {
      break;
    }
  }
  nodelay(input_, TRUE);
  return rest;
}

void TerminalDisplay::TakeInput(bool isKeyCode, std::uint32_t value) {
  const bool reported = isKeyCode && (value == static_cast<std::uint32_t>(kSgrMouseKey) ||
                                      value == static_cast<std::uint32_t>(kX10MouseKey) ||
                                      value == static_cast<std::uint32_t>(KEY_MOUSE) ||
                                      value == static_cast<std::uint32_t>(kTerminalReplyKey));
  if (!reported) {
    std::vector<int> keys;
    decoder_.Take(isKeyCode, value, keys);
    QueueKeys(keys);
    return;
  }
  EndOfKeys();  // an Esc just before a report was the Esc key
  if (isKeyCode && value == static_cast<std::uint32_t>(kSgrMouseKey)) {
    const std::string rest = ReadReportRest([](int c) { return c == 'M' || c == 'm'; }, 32);
    if (const auto report = ParseSgrReport(rest)) {
      TakeMouseReport(*report);
    }
    return;
  }
  if (isKeyCode && value == static_cast<std::uint32_t>(kX10MouseKey)) {
    const std::string rest = ReadReportRest([](int) { return false; }, 3);
    if (rest.size() == 3) {
      TakeMouseReport(ParseX10Report(static_cast<unsigned char>(rest[0]),
                                     static_cast<unsigned char>(rest[1]),
                                     static_cast<unsigned char>(rest[2])));
    }
    return;
  }
  if (isKeyCode && value == static_cast<std::uint32_t>(KEY_MOUSE)) {
    for (const MouseReport& report : GpmReports(Input().Latest().buttons)) TakeMouseReport(report);
    return;
  }
  if (isKeyCode && value == static_cast<std::uint32_t>(kTerminalReplyKey)) {
    // A terminal's answer to a request: up to its final letter, and dropped.
    ReadReportRest([](int c) { return c >= 0x40 && c <= 0x7E; }, 64);
  }
}

void TerminalDisplay::EndOfKeys() {
  std::vector<int> keys;
  decoder_.EndOfInput(keys);
  QueueKeys(keys);
}

void TerminalDisplay::QueueKeys(const std::vector<int>& keys) {
  // Keys typed while the form cannot be seen would edit it blind.
  if (viewShown_ && TooSmall()) {
    return;
  }
  for (const int key : keys) {
    Input().PushKey(key);
  }
}

void TerminalDisplay::TakeMouseReport(MouseReport report) {
  if (!viewShown_) {
    return;
  }
  // A report came: the terminal does report the mouse, and whoever pressed keys has one.
  mouse_.uncertain = false;
  // Positions count from the form's first cell.
  const int cellWidth = geometry_.pixelReports ? geometry_.cellWidth : 1;
  const int cellHeight = geometry_.pixelReports ? geometry_.cellHeight : 1;
  report.x -= placement_.left * cellWidth;
  report.y -= placement_.top * cellHeight;
  const bool outside = report.x < 1 || report.y < 1 || report.x > kScreenColumns * cellWidth ||
                       report.y > placement_.formRows * cellHeight;
  const bool press = !report.release && (report.code & 32) == 0;
  if (outside && press) {
    // A press beside the form would land on whatever is at its edge.
    return;
  }
  PointerState next = ApplyMouseReport(Input().Latest(), report, geometry_);
  if (TooSmall()) {
    // Nothing of the form is where the pointer is: it counts as released.
    next.buttons = 0;
    Input().ResetPointer(next);
    return;
  }
  if ((next.buttons & ~Input().Latest().buttons) != 0) {
    pressed_ = true;
    pressCell_ = {next.y / kCellHeight + 1, next.x / kCellWidth + 1};
  }
  Input().PushPointer(next);
}

void TerminalDisplay::HandleSignals() {
  while (const int signal = TakeSignal()) {
    switch (signal) {
      case SIGWINCH:
        Resize();
        Input().Push({InputEvent::Kind::kResize});
        break;
      case SIGTSTP:
        Suspend();
        break;
      case SIGCONT:
        redraw_ = true;
        break;
      case SIGINT:
        // Ctrl-C: the console asks first when quitting would lose edits.
        Input().Push({InputEvent::Kind::kInterrupt});
        break;
      default:
        // Interrupted, terminated, hung up or quit: end without saving.
        Input().Push({InputEvent::Kind::kClose, 0, 0, 0, 0, kExitSignalBase + signal});
        break;
    }
  }
}

void TerminalDisplay::Resize() {
  const winsize size = TerminalSize(kOutput);
  if (size.ws_row > 0 && size.ws_col > 0) {
    frame_.Resize(size.ws_row, size.ws_col);
    placement_ = PlacementFor(size.ws_row, size.ws_col);
    if (size.ws_xpixel > 0 && size.ws_ypixel > 0) {
      geometry_.cellWidth = size.ws_xpixel / size.ws_col;
      geometry_.cellHeight = size.ws_ypixel / size.ws_row;
    }
  }
  geometry_.pixelReports =
      mouse_.pixelReports && geometry_.cellWidth > 0 && geometry_.cellHeight > 0;
  redraw_ = true;
}

void TerminalDisplay::Suspend() {
  const bool view = viewShown_;
  if (view) {
    LeaveView();
  }
  WriteOut(RestoreBytes(false));
  tcsetattr(kInput, TCSADRAIN, &ownModes_);
  std::signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  // Continued.
  InstallSignalHandlers(kOutput, ownModes_);
  reset_prog_mode();
  Resize();
  SetEmergencyRestore(RestoreBytes(false));
  // The next Present brings the view back, drawn whole.
}

}  // namespace plx::terminal
