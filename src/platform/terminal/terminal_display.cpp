#include "platform/terminal/terminal_display.h"

#include <cstdlib>

#include "platform/console/failure.h"
#include "platform/frame/display_module.h"
#include "platform/terminal/terminal_signals.h"

// Last: terminfo's header defines its capabilities' names as macros.
#include <term.h>

namespace plx::terminal {

void WriteOut(const std::string& bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = write(kOutput, data, left);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return;  // the terminal is gone (a hang-up): nothing more to show
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
}

TerminalDisplay::TerminalDisplay(const PlatformOptions& options)
    : options_(options), frame_(FrameCapabilities{}), text_(TextCapabilities{}) {
  OpenTerminal();
  DescribeTerminal();
  PrepareFrames();
  PrepareTextScreen();
  Resize();
  // The text screen takes no echo and reads keys one at a time as well.
  UseProgramModes();
  SetEmergencyRestore(RestoreBytes(false));
}

// The terminal's description from terminfo (ncurses' setupterm, which draws nothing and
// writes nothing); the keys are read and decoded here (terminal_reading.cpp), and a
// curses screen is opened only for gpm's events (OpenCursesForGpm).
void TerminalDisplay::OpenTerminal() {
  if (!isatty(kInput) || !isatty(kOutput)) {
    throw UsageError{"plx_cfg: --display=terminal needs a terminal on standard input and output"};
  }
  tcgetattr(kInput, &ownModes_);
  programModes_ = ProgramModes(ownModes_);
  // Ours before ncurses starts, so that it leaves these signals to us.
  InstallSignalHandlers(kOutput, ownModes_);
  int error = 0;
  if (setupterm(nullptr, kOutput, &error) != OK) {
    RemoveSignalHandlers();
    const char* type = std::getenv("TERM");
    throw UsageError{std::string("plx_cfg: the terminal type '") + (type ? type : "") +
                     "' is not known; set TERM or choose another display"};
  }
}

termios ProgramModes(termios modes) {
  modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL));
  modes.c_lflag |= ISIG;
  modes.c_iflag &= static_cast<tcflag_t>(~ICRNL);
  modes.c_oflag &= static_cast<tcflag_t>(~ONLCR);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

void TerminalDisplay::UseProgramModes() {
  tcsetattr(kInput, TCSADRAIN, &programModes_);
}

bool TerminalDisplay::OpenCursesForGpm() {
  // ncurses decodes the characters it reads (only those that come between our read and
  // its own) by the locale.
  UseUtf8Characters();
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) return false;
  endwin();
  set_escdelay(kEscapeDelayMs);
  input_ = newpad(1, 1);
  keypad(input_, TRUE);
  nodelay(input_, TRUE);
  UseProgramModes();
  return true;
}

void TerminalDisplay::DescribeTerminal() {
  // The title only where the terminal can give its own back (terminal_capabilities.h).
  titleStart_ = Capability("tsl");
  titleEnd_ = Capability("fsl");
  traits_ = TraitsOf(ProcessEnvironment(), tigetflag("XT") > 0 || !titleStart_.empty());
  if (titleStart_.empty()) titleStart_ = "\x1b]2;";
  if (titleEnd_.empty()) titleEnd_ = "\x07";
  edges_ = traits_.edges;
  colours_ = TerminalColours();
  sgr0_ = Capability("sgr0");
  if (sgr0_.empty()) sgr0_ = "\x1b[m";
  cursorNormal_ = Capability("cnorm");
  cursorHidden_ = Capability("civis");
  keypadLocal_ = Capability("rmkx");
  enterAlternate_ = Capability("smcup");
  leaveAlternate_ = Capability("rmcup");
  const std::string shape = Capability("Ss");
  if (!shape.empty() && !options_.hideCursor) {
    steadyCursor_ = WithNumber(shape, 2);
    cursorShapeReset_ = Capability("Se");
  }
}

void TerminalDisplay::PrepareFrames() {
  FrameCapabilities frame;
  frame.colours = colours_;
  const std::string address = Capability("cup");
  frame.moveTo = [address](int row, int column) {
    if (address.empty()) {
      return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
    }
    const char* value = tiparm(address.c_str(), row, column);
    return value == nullptr ? std::string() : WithoutPadding(value);
  };
  clear_ = Capability("clear");
  if (clear_.empty()) clear_ = frame.clear;
  frame.clear = clear_;
  frame.left = Capability("cub1");
  frame.writesLastCell = tigetflag("am") <= 0 || tigetflag("xenl") > 0;
  frame_ = FrameWriter(std::move(frame));
}

void TerminalDisplay::PrepareTextScreen() {
  TextCapabilities text;
  text.clearToEndOfLine = Capability("el");
  text.plain = sgr0_;
  const std::string up = Capability("cuu");
  const std::string up1 = Capability("cuu1");
  text.up = [up, up1](int count) { return Repeated(up, up1, count); };
  const std::string right = Capability("cuf");
  const std::string right1 = Capability("cuf1");
  text.right = [right, right1](int count) { return Repeated(right, right1, count); };
  const ColourMode mode = colours_;
  text.colours = [mode](int foreground, int background) {
    // Black stays the terminal's own background, as the text screen starts on it.
    const Style style{foreground, background == 0 ? kOwnColour : background, false};
    return StyleChange(std::nullopt, style, mode);
  };
  text_ = TextScreenStream(std::move(text));
}

bool TerminalDisplay::PointerPresent() {
  if (!mouseDecided_) {
    mouseDecided_ = true;
    mouse_ = DecideMouse(traits_, kInput, kOutput, [this] { return OpenCursesForGpm(); });
    if (mouse_.pixelReports) Resize();
  }
  return mouse_.present;
}

TerminalDisplay::~TerminalDisplay() {
  if (!closed_) {
    Close(kExitUnrecoverable);
  }
}

void TerminalDisplay::Present() {
  if (closed_) {
    return;
  }
  const ScreenModel& screen = Screen();
  if (screen.graphicsMode) {
    if (!viewShown_) {
      EnterView();
    } else if (screen.version != shownVersion_ || redraw_ || Status(screen) != shownStatus_) {
      DrawView();
    }
  } else {
    if (viewShown_) {
      LeaveView();
    }
    SyncText();
  }
}

void TerminalDisplay::Close(int status) {
  (void)status;
  if (closed_) {
    return;
  }
  Present();
  closed_ = true;
  if (viewShown_) {
    LeaveView();
  }
  SyncText();
  if (input_ != nullptr) {
    delwin(input_);
    input_ = nullptr;
  }
  WriteOut(RestoreBytes(false));
  tcsetattr(kInput, TCSADRAIN, &ownModes_);
  if (screen_ != nullptr) {
    delscreen(screen_);
    screen_ = nullptr;
  }
  RemoveSignalHandlers();
}

}  // namespace plx::terminal

namespace plx {
namespace {

std::unique_ptr<Display> MakeTerminal(const PlatformOptions& options) {
  return std::make_unique<terminal::TerminalDisplay>(options);
}

}  // namespace
}  // namespace plx

// What the program looks up in this module; the only name it exports.
extern "C" __attribute__((visibility("default")))
const plx::DisplayModule plx_display_module = {plx::InTerminal, plx::MakeTerminal};
