// The terminal's input into the input queue: keys through the decoder, xterm and gpm
// mouse reports as the driver's pointer, answers to requests dropped; and the signals
// while the terminal is ours.
#include <poll.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/caught_signals.h"
#include "platform/console/code_page.h"
#include "platform/console/failure.h"
#include "platform/terminal/terminal_display.h"
#include "platform/terminal/terminal_signals.h"

namespace plx::terminal {

namespace {
// What one read takes in at most: more than a person types between two reads, and a
// paste's worth.
constexpr std::size_t kReadBlock = 4096;
}  // namespace

void TerminalDisplay::Gather(Awaiting awaiting, int timeoutMs) {
  if (awaiting == Awaiting::kKey || awaiting == Awaiting::kPointer) {
    // Waiting for the person: the cursor where the person works.
    awaiting_ = awaiting;
    if (CursorFollows() && cursorShown_ && timeoutMs != 0) WriteOut(CursorToWork());
  }
  // gpm's events come on a socket ncurses keeps to itself, which this wait cannot see:
  // with gpm's mouse a poll, and a timed wait while a button is held (its release may end
  // it), waits a held button's step at most.
  const bool mouseMayEnd = awaiting == Awaiting::kPointer ||
                           (awaiting == Awaiting::kTime && Input().Latest().buttons != 0);
  if (GpmMouse() && mouseMayEnd && (timeoutMs < 0 || timeoutMs > kHeldPollWaitMs)) {
    timeoutMs = kHeldPollWaitMs;
  }
  Pump(timeoutMs);
}

// Takes what has come; with nothing there, waits up to timeoutMs (-1: until something
// comes) and takes that: one poll, and one read for what came. The signals are taken only
// after the poll: one that came since the last wait keeps the pipe readable, so the poll
// returns at once instead of sleeping with the signal already taken and not yet acted on.
void TerminalDisplay::Pump(int timeoutMs) {
  pollfd wait[2] = {{kInput, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
  const int ready = poll(wait, 2, timeoutMs);
  HandleSignals();
  if (ready > 0 && (wait[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    // The terminal is gone without a hang-up signal reaching us: end as if it had.
    Input().Push({InputEvent::Kind::kClose, 0, 0, 0, 0, kExitSignalBase + SIGHUP});
    return;
  }
  std::vector<TerminalEvent> events;
  if (ready > 0 && (wait[0].revents & POLLIN) != 0) ReadInput(events);
  if (GpmMouse()) TakeGpmEvents(events);
  TakeEvents(events);
}

void TerminalDisplay::ReadInput(std::vector<TerminalEvent>& events) {
  char block[kReadBlock];
  for (;;) {
    const ssize_t got = read(kInput, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    decoder_.Take(std::string_view(block, static_cast<std::size_t>(got)), events);
    // An ESC alone, or a sequence or character cut between two reads: its rest, if any,
    // is on its way.
    const int rest = decoder_.RestWaitMs();
    if (rest == 0) return;
    pollfd more{kInput, POLLIN, 0};
    if (poll(&more, 1, rest) <= 0 || (more.revents & POLLIN) == 0) break;
  }
  decoder_.EndOfInput(events);
}

bool TerminalDisplay::GpmMouse() const {
  return mouseDecided_ && mouse_.present && !mouse_.xtermReports;
}

// gpm's events, through ncurses (which reads the console itself only for what came after
// the read above: that goes through the decoder too).
void TerminalDisplay::TakeGpmEvents(std::vector<TerminalEvent>& events) {
  wint_t value = 0;
  for (int kind = wget_wch(input_, &value); kind != ERR; kind = wget_wch(input_, &value)) {
    if (kind == KEY_CODE_YES && value == static_cast<wint_t>(KEY_MOUSE)) {
      for (const MouseReport& report : GpmReports(Input().Latest().buttons)) {
        TerminalEvent event;
        event.kind = TerminalEvent::Kind::kMouse;
        event.report = report;
        events.push_back(event);
      }
    } else if (kind == KEY_CODE_YES) {
      if (const auto key = KeyCharacter(true, static_cast<std::uint32_t>(value))) {
        TerminalEvent event;
        event.key = *key;
        events.push_back(event);
      }
    } else {
      decoder_.Take(Utf8(static_cast<char32_t>(value)), events);
      decoder_.EndOfInput(events);
    }
  }
}

void TerminalDisplay::TakeEvents(const std::vector<TerminalEvent>& events) {
  for (const TerminalEvent& event : events) {
    if (event.kind == TerminalEvent::Kind::kMouse) {
      TakeMouseReport(event.report);
    } else if (!viewShown_ || !TooSmall()) {
      // Keys typed while the form cannot be seen would edit it blind.
      Input().PushKey(event.key);
    }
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
      default:
        // Ctrl-C, or terminated, hung up or quit: as for every display.
        PushStopRequest(signal);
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
  UseProgramModes();
  Resize();
  SetEmergencyRestore(RestoreBytes(false));
  // The next Present brings the view back, drawn whole.
}

}  // namespace plx::terminal
