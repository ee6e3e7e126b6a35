#include "platform/terminal/terminal_mouse.h"

#include <sys/stat.h>
#include <termios.h>

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "platform/console/console_codes.h"
#include "platform/terminal/terminal_probe.h"

namespace plx::terminal {

namespace {

// How long a terminal known to answer mode requests is given to do so. Its answer to the
// device attributes, the last request, ends the wait at once; the limit is for one that
// stays silent, and leaves time for a slow link or a busy machine (an answer after it is
// dropped as input, and the mouse decided without it).
constexpr int kModeAnswerMs = 2000;
// Private modes: mouse presses and releases, SGR reports, SGR reports in pixels.
constexpr int kMouseButtonsMode = 1000;
constexpr int kSgrMouseMode = 1006;
constexpr int kPixelMouseMode = 1016;

// The Linux console's mouse comes from the gpm daemon, whose socket this is.
bool GpmRunning() {
  struct stat status {};
  return stat("/dev/gpmctl", &status) == 0 && S_ISSOCK(status.st_mode);
}

bool MouseFromGpm(const std::function<bool()>& openCurses) {
  // ncurses loads gpm's library and connects to the daemon; without the daemon it would
  // fall back to xterm reports, which the console never sends.
  if (!GpmRunning() || !openCurses()) return false;
  mmask_t old = 0;
  if (mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, &old) == 0) return false;
  mouseinterval(0);  // presses and releases as they come, not made into clicks
  return true;
}

}  // namespace

winsize TerminalSize(int output) {
  winsize size{};
  if (ioctl(output, TIOCGWINSZ, &size) != 0) {
    size.ws_row = 0;
    size.ws_col = 0;
  }
  return size;
}

MouseSource DecideMouse(const TerminalTraits& traits, int input, int output,
                        const std::function<bool()>& openCurses) {
  MouseSource source;
  if (traits.linuxConsole) {
    source.present = MouseFromGpm(openCurses);
    return source;
  }
  if (Capability("kmous").empty()) return source;
  // Even a terminal that says it has the modes may not report: xterm with its mouse
  // operations disallowed answers "reset". Until a report comes the hint stays possible.
  source.present = source.xtermReports = source.uncertain = true;
  if (!traits.answersModeRequests) return source;
  termios current{};
  tcgetattr(input, &current);
  auto states = AskModes(input, output, current,
                         {kMouseButtonsMode, kSgrMouseMode, kPixelMouseMode}, kModeAnswerMs);
  const ModeState buttons = states[kMouseButtonsMode];
  if (buttons != ModeState::kUnanswered && !ModeAvailable(buttons)) return MouseSource{};
  // Pixel reports where the terminal has them and tells its size in pixels.
  const winsize size = TerminalSize(output);
  source.pixelReports = ModeAvailable(states[kPixelMouseMode]) && size.ws_xpixel > 0 &&
                        size.ws_ypixel > 0 && size.ws_col > 0 && size.ws_row > 0;
  return source;
}

std::vector<MouseReport> GpmReports(int held) {
  std::vector<MouseReport> reports;
  MEVENT event{};
  if (getmouse(&event) != OK) return reports;
  MouseReport report;
  report.x = event.x + 1;
  report.y = event.y + 1;
  const struct {
    mmask_t pressed, released;
    int code;
  } buttons[] = {{BUTTON1_PRESSED, BUTTON1_RELEASED, 0},
                 {BUTTON2_PRESSED, BUTTON2_RELEASED, 1},
                 {BUTTON3_PRESSED, BUTTON3_RELEASED, 2}};
  for (const auto& button : buttons) {
    if ((event.bstate & (button.pressed | button.released)) != 0) {
      report.code = button.code;
      report.release = (event.bstate & button.released) != 0;
      reports.push_back(report);
    }
  }
  if (reports.empty()) {
    // A move: with the buttons held as they are.
    report.code = 32 + ((held & kLeftButton) != 0     ? 0
                        : (held & kMiddleButton) != 0 ? 1
                        : (held & kRightButton) != 0  ? 2
                                                      : 3);
    reports.push_back(report);
  }
  return reports;
}

}  // namespace plx::terminal
