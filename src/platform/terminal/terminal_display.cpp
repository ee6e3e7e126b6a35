// The terminal display: the editor in the terminal it was started from, locally or over
// SSH. The text screen is the terminal's own screen; graphics mode is a full-screen view
// of the 80x25 cells on the alternate screen. ncursesw gives the terminal's description,
// its modes and the decoding of keys; the frames are composed here (terminal_frame.h),
// because ncurses puts the colours back to the terminal's own after every update, which
// costs more than the change itself when one character is typed. Mouse reports are read
// here too, so that every press, release and drag reaches the driver as it came.
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "platform/console/console_codes.h"
#include "platform/console/failure.h"
#include "platform/console/screen_model.h"
#include "platform/console/system_clock.h"
#include "platform/frame/display_module.h"
#include "platform/terminal/cell_view.h"
#include "platform/terminal/terminal_capabilities.h"
#include "platform/terminal/terminal_colours.h"
#include "platform/terminal/terminal_frame.h"
#include "platform/terminal/terminal_input.h"
#include "platform/terminal/terminal_probe.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/text_screen_stream.h"
#include "platform/terminal/view_placement.h"

namespace plx {
namespace {

using terminal::Capability;
using terminal::ColourMode;
using terminal::FrameCell;
using terminal::MouseReport;
using terminal::ShownCell;
using terminal::ShownGrid;
using terminal::Style;

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;

// Esc alone is taken as Esc after this long without the rest of a key's sequence.
constexpr int kEscapeDelayMs = 25;
// How long the rest of a report may take to arrive after its first bytes.
constexpr int kReportRestMs = 50;
// How long a terminal known to answer mode requests is given to do so.
constexpr int kModeAnswerMs = 300;
// Keys still typed this long after the first one the mouse loop ignored bring up the hint
// to restart with /M, where the terminal cannot tell whether it reports the mouse.
constexpr std::chrono::milliseconds kUnreadKeyHint{1500};
// Private modes: mouse presses and releases, SGR reports, SGR reports in pixels.
constexpr int kMouseButtonsMode = 1000;
constexpr int kSgrMouseMode = 1006;
constexpr int kPixelMouseMode = 1016;

const char* const kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
const char* const kMouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
const char* const kPixelsOn = "\x1b[?1016h";
const char* const kPixelsOff = "\x1b[?1016l";
// Bracketed paste: a paste comes between ESC [ 200 ~ and ESC [ 201 ~, told from typing.
const char* const kPasteOn = "\x1b[?2004h";
const char* const kPasteOff = "\x1b[?2004l";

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

winsize TerminalSize() {
  winsize size{};
  if (ioctl(kOutput, TIOCGWINSZ, &size) != 0) {
    size.ws_row = 0;
    size.ws_col = 0;
  }
  return size;
}

// The Linux console's mouse comes from the gpm daemon, whose socket this is.
bool GpmRunning() {
  struct stat status {};
  return stat("/dev/gpmctl", &status) == 0 && S_ISSOCK(status.st_mode);
}

class TerminalDisplay : public Display {
 public:
  explicit TerminalDisplay(const PlatformOptions& options);
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  bool PointerPresent() override;
  void Gather(Awaiting awaiting, int timeoutMs) override;
  void KeysIgnored() override;
  double SecondsSinceMidnight() override { return SystemSecondsSinceMidnight(); }
  std::string CurrentDate() override { return SystemDate(); }
  void Present() override;
  void Close(int status) override;

 private:
  // Start-up, in this order.
  void OpenTerminal();
  void DescribeTerminal();
  void PrepareFrames();
  void PrepareTextScreen();
  // What the pointer comes from, decided when the driver is first asked.
  void DecideMouse();
  bool MouseFromGpm();

  // Output.
  void EnterView();
  void LeaveView();
  void DrawView();
  void SyncText();
  std::string RestoreBytes(bool viewShown) const;
  // Back to the terminal's own screen; a terminal without an alternate screen is cleared,
  // so that the form does not stay behind.
  std::string LeavingView() const { return leaveAlternate_.empty() ? clear_ : leaveAlternate_; }
  bool TooSmall() const { return !placement_.fits; }
  void DrawForm(const ScreenModel& screen);
  void DrawNotice();
  void DrawStatus(const ScreenModel& screen);
  void WriteLine(int row, int column, const std::string& text);

  // Input.
  bool Pump(int timeoutMs);
  bool ReadAvailable();
  void TakeInput(bool isKeyCode, std::uint32_t value);
  void EndOfKeys();
  void QueueKeys(const std::vector<int>& keys);
  std::string ReadReportRest(bool (*done)(int), std::size_t longest);
  void TakeMouseReport(MouseReport report);
  void TakeGpmEvent();
  void HandleSignals();
  void Resize();
  void Suspend();

  termios ownModes_{};
  SCREEN* screen_ = nullptr;
  WINDOW* input_ = nullptr;  // a pad: reading from it never draws anything
  bool closed_ = false;

  ColourMode colours_ = ColourMode::kAnsi16;
  std::string sgr0_, cursorNormal_, cursorHidden_, keypadLocal_, enterAlternate_, leaveAlternate_,
      clear_;
  const PlatformOptions options_;
  terminal::TerminalTraits traits_;
  terminal::EdgeStyle edges_ = terminal::EdgeStyle::kThinBlocks;
  terminal::FrameWriter frame_;
  terminal::Placement placement_;
  terminal::TextScreenStream text_;
  bool viewShown_ = false;  // the graphics view is on the terminal (alternate screen)
  bool redraw_ = false;     // the frame must be drawn again whatever the model says
  std::uint64_t shownVersion_ = 0;
  terminal::ScreenView view_;  // the cells as shown, redone row by row as the screen changes

  bool mouseDecided_ = false;
  bool pointerPresent_ = false;
  bool xtermReports_ = false;    // reports are switched on with the view (else gpm's)
  bool mouseUncertain_ = false;  // no mouse report has come yet: the hint may be needed
  bool hintShown_ = false;
  bool keysIgnored_ = false;  // since the pointer last moved
  std::chrono::steady_clock::time_point firstIgnoredAt_;
  bool pixelReports_ = false;
  terminal::PointerGeometry geometry_;
  terminal::KeyDecoder decoder_;
};

TerminalDisplay::TerminalDisplay(const PlatformOptions& options)
    : options_(options),
      frame_(terminal::FrameCapabilities{}),
      text_(terminal::TextCapabilities{}) {
  OpenTerminal();
  DescribeTerminal();
  PrepareFrames();
  PrepareTextScreen();
  Resize();
  // The text screen takes no echo and reads keys one at a time as well.
  reset_prog_mode();
  terminal::SetEmergencyRestore(RestoreBytes(false));
}

// ncurses on the terminal, never drawing: it describes the terminal, keeps its modes and
// decodes keys.
void TerminalDisplay::OpenTerminal() {
  if (!isatty(kInput) || !isatty(kOutput)) {
    throw UsageError{"plx_cfg: --display=terminal needs a terminal on standard input and output"};
  }
  tcgetattr(kInput, &ownModes_);
  terminal::UseUtf8Characters();
  // Ours before ncurses starts, so that it leaves these signals to us.
  terminal::InstallSignalHandlers(kOutput, ownModes_);

  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    terminal::RemoveSignalHandlers();
    const char* type = std::getenv("TERM");
    throw UsageError{std::string("plx_cfg: the terminal type '") + (type ? type : "") +
                     "' is not known; set TERM or choose another display"};
  }
  endwin();
  set_escdelay(kEscapeDelayMs);
  cbreak();
  noecho();
  nonl();
  input_ = newpad(1, 1);
  keypad(input_, TRUE);
  nodelay(input_, TRUE);
  define_key("\x1b[<", terminal::kSgrMouseKey);
  define_key("\x1b[M", terminal::kX10MouseKey);
  define_key("\x1b[?", terminal::kTerminalReplyKey);
  define_key("\x1b[200~", terminal::kPasteStartKey);
  define_key("\x1b[201~", terminal::kPasteEndKey);
}

void TerminalDisplay::DescribeTerminal() {
  traits_ = terminal::TraitsOf(terminal::ProcessEnvironment());
  edges_ = traits_.edges;
  colours_ = terminal::TerminalColours();
  sgr0_ = Capability("sgr0");
  if (sgr0_.empty()) sgr0_ = "\x1b[m";
  cursorNormal_ = Capability("cnorm");
  cursorHidden_ = Capability("civis");
  keypadLocal_ = Capability("rmkx");
  enterAlternate_ = Capability("smcup");
  leaveAlternate_ = Capability("rmcup");
}

void TerminalDisplay::PrepareFrames() {
  terminal::FrameCapabilities frame;
  frame.colours = colours_;
  const std::string address = Capability("cup");
  frame.moveTo = [address](int row, int column) {
    if (address.empty()) {
      return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
    }
    const char* value = tiparm(address.c_str(), row, column);
    return value == nullptr ? std::string() : terminal::WithoutPadding(value);
  };
  clear_ = Capability("clear");
  if (clear_.empty()) clear_ = frame.clear;
  frame.clear = clear_;
  frame.left = Capability("cub1");
  frame.writesLastCell = tigetflag("am") <= 0 || tigetflag("xenl") > 0;
  frame_ = terminal::FrameWriter(std::move(frame));
}

void TerminalDisplay::PrepareTextScreen() {
  terminal::TextCapabilities text;
  text.clearToEndOfLine = Capability("el");
  text.plain = sgr0_;
  const std::string up = Capability("cuu");
  const std::string up1 = Capability("cuu1");
  text.up = [up, up1](int count) { return terminal::Repeated(up, up1, count); };
  const std::string right = Capability("cuf");
  const std::string right1 = Capability("cuf1");
  text.right = [right, right1](int count) { return terminal::Repeated(right, right1, count); };
  const ColourMode mode = colours_;
  text.colours = [mode](int foreground, int background) {
    // Black stays the terminal's own background, as the text screen starts on it.
    const Style style{foreground, background == 0 ? terminal::kOwnColour : background, false};
    return terminal::StyleChange(std::nullopt, style, mode);
  };
  text_ = terminal::TextScreenStream(std::move(text));
}

bool TerminalDisplay::PointerPresent() {
  if (!mouseDecided_) {
    DecideMouse();
  }
  return pointerPresent_;
}

// From what the terminal can do, not from its description alone: a terminal known to
// answer is asked whether it has the mouse modes, and one that says it has not goes to
// the keyboard walk as a missing driver does; the Linux console has a mouse only through
// gpm. Where nothing can be asked, terminfo's kmous decides, and keys left unread in the
// mouse loop bring up how to restart with /M (kNoMouseHint), so nobody is stuck.
void TerminalDisplay::DecideMouse() {
  mouseDecided_ = true;
  pointerPresent_ = false;
  if (traits_.linuxConsole) {
    pointerPresent_ = MouseFromGpm();
    return;
  }
  if (Capability("kmous").empty()) {
    return;
  }
  if (!traits_.answersModeRequests) {
    pointerPresent_ = xtermReports_ = mouseUncertain_ = true;
    return;
  }
  termios current{};
  tcgetattr(kInput, &current);
  auto states = terminal::AskModes(
      kInput, kOutput, current, {kMouseButtonsMode, kSgrMouseMode, kPixelMouseMode}, kModeAnswerMs);
  const terminal::ModeState buttons = states[kMouseButtonsMode];
  if (buttons != terminal::ModeState::kUnanswered && !terminal::ModeAvailable(buttons)) {
    return;
  }
  // Even a terminal that says it has the modes may not report: xterm with its mouse
  // operations disallowed answers "reset". Until a report comes the hint stays possible.
  pointerPresent_ = xtermReports_ = mouseUncertain_ = true;
  // Pixel reports where the terminal has them and tells its size in pixels.
  const winsize size = TerminalSize();
  pixelReports_ = terminal::ModeAvailable(states[kPixelMouseMode]) && size.ws_xpixel > 0 &&
                  size.ws_ypixel > 0 && size.ws_col > 0 && size.ws_row > 0;
  Resize();
}

bool TerminalDisplay::MouseFromGpm() {
  // ncurses loads gpm's library and connects to the daemon; without the daemon it would
  // fall back to xterm reports, which the console never sends.
  if (!GpmRunning()) {
    return false;
  }
  mmask_t old = 0;
  if (mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, &old) == 0) {
    return false;
  }
  mouseinterval(0);  // presses and releases as they come, not made into clicks
  return true;
}

TerminalDisplay::~TerminalDisplay() {
  if (!closed_) {
    Close(kExitUnrecoverable);
  }
}

std::string TerminalDisplay::RestoreBytes(bool viewShown) const {
  std::string bytes;
  if (viewShown) {
    bytes += kPasteOff;
    if (pixelReports_) {
      bytes += kPixelsOff;
    }
    if (xtermReports_) {
      bytes += kMouseOff;
    }
  }
  bytes += sgr0_ + cursorNormal_ + keypadLocal_;
  if (viewShown) {
    bytes += LeavingView();
  }
  return bytes;
}

// --- output -----------------------------------------------------------------------------

void TerminalDisplay::SyncText() {
  const ScreenModel& screen = Screen();
  const bool graphics = screen.graphicsMode;
  const int row = graphics ? screen.savedTextRow : screen.cursorRow;
  const int column = graphics ? screen.savedTextColumn : screen.cursorColumn;
  WriteOut(text_.Update(screen.textCells, row, column));
}

void TerminalDisplay::EnterView() {
  SyncText();
  std::string bytes = enterAlternate_ + cursorHidden_;
  if (xtermReports_) {
    bytes += kMouseOn;
  }
  if (pixelReports_) {
    bytes += kPixelsOn;
  }
  bytes += kPasteOn;
  terminal::SetEmergencyRestore(RestoreBytes(true));
  WriteOut(bytes);
  viewShown_ = true;
  frame_.Invalidate();
  DrawView();
}

void TerminalDisplay::LeaveView() {
  terminal::SetEmergencyRestore(RestoreBytes(false));
  std::string bytes = kPasteOff;
  if (pixelReports_) {
    bytes += kPixelsOff;
  }
  if (xtermReports_) {
    bytes += kMouseOff;
  }
  bytes += sgr0_ + cursorNormal_ + LeavingView();
  WriteOut(bytes);
  viewShown_ = false;
  if (leaveAlternate_.empty()) {
    text_.Restart();
  }
  // Presses and releases in the view have no meaning on the text screen.
  PointerState released = Input().Latest();
  released.buttons = 0;
  Input().ResetPointer(released);
}

void TerminalDisplay::DrawView() {
  const ScreenModel& screen = Screen();
  if (redraw_) {
    frame_.Invalidate();
    redraw_ = false;
  }
  frame_.ClearWanted();
  if (TooSmall()) {
    DrawNotice();
  } else {
    DrawForm(screen);
    DrawStatus(screen);
  }
  std::string bytes = frame_.Frame();
  if (cursorHidden_.empty() && !TooSmall()) {
    // Parked on the form's first cell, which nothing writes to.
    bytes += frame_.CursorTo(placement_.top, placement_.left);
  }
  WriteOut(bytes);
  shownVersion_ = screen.version;
}

void TerminalDisplay::DrawForm(const ScreenModel& screen) {
  const ShownGrid& view = view_.Update(screen, edges_);
  for (int row = 0; row < placement_.formRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      const ShownCell& cell = view[row][column];
      FrameCell& shown = frame_.At(placement_.top + row, placement_.left + column);
      shown.glyph = cell.glyph;
      // A blank shows only its background: give it the current text colour, most likely
      // that of its neighbours, so that the terminal is not told to change colours.
      const bool blank = cell.glyph == U' ' && !cell.underline;
      shown.style =
          Style{blank ? screen.foreground : cell.foreground, cell.background, cell.underline};
    }
  }
}

void TerminalDisplay::WriteLine(int row, int column, const std::string& text) {
  const int width = std::min(static_cast<int>(text.size()), frame_.Columns() - column);
  for (int i = 0; i < width && row < frame_.Rows(); ++i) {
    frame_.At(row, column + i).glyph =
        static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
  }
}

void TerminalDisplay::DrawNotice() {
  const std::vector<std::string> lines = terminal::SizeNotice(frame_.Rows(), frame_.Columns());
  const int first = std::max(0, (frame_.Rows() - static_cast<int>(lines.size())) / 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int width = static_cast<int>(lines[i].size());
    WriteLine(first + static_cast<int>(i), std::max(0, (frame_.Columns() - width) / 2), lines[i]);
  }
}

// The status line where a row is free below the form; the hint to restart with /M there,
// or, without a free row, over the form's last row until the pointer moves.
void TerminalDisplay::DrawStatus(const ScreenModel& screen) {
  if (hintShown_) {
    const int row =
        placement_.statusRow >= 0 ? placement_.statusRow : placement_.top + placement_.formRows - 1;
    for (int column = 0; column < kScreenColumns; ++column) {
      frame_.At(row, placement_.left + column) = FrameCell{};
    }
    WriteLine(row, placement_.left, terminal::kNoMouseHint);
    return;
  }
  if (placement_.statusRow < 0 || screen.shownSet <= 0) {
    return;
  }
  const bool mouse = mouseDecided_ && pointerPresent_;
  WriteLine(placement_.statusRow, placement_.left,
            terminal::StatusLine(screen.shownSet, screen.setTotal, mouse, kScreenColumns));
}

void TerminalDisplay::Present() {
  if (closed_) {
    return;
  }
  const ScreenModel& screen = Screen();
  if (screen.graphicsMode) {
    if (!viewShown_) {
      EnterView();
    } else if (screen.version != shownVersion_ || redraw_) {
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
  terminal::RemoveSignalHandlers();
}

// --- input ------------------------------------------------------------------------------

void TerminalDisplay::Gather(Awaiting awaiting, int timeoutMs) {
  if (awaiting == Awaiting::kKey) {
    keysIgnored_ = false;
  }
  // gpm's events come on a socket ncurses keeps to itself, which this wait cannot see:
  // with gpm's mouse a poll waits a held button's step at most.
  if (awaiting == Awaiting::kPointer && !xtermReports_ && timeoutMs == kUntilInput) {
    timeoutMs = kHeldPollWaitMs;
  }
  Pump(timeoutMs);
}

// Keys that come while the pointer is polled are ignored: the mouse loop reads none.
// Where the terminal could not say whether it reports the mouse, a person may be pressing
// keys because it does not.
void TerminalDisplay::KeysIgnored() {
  if (!mouseUncertain_ || hintShown_ || !viewShown_) {
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  if (!keysIgnored_) {
    keysIgnored_ = true;
    firstIgnoredAt_ = now;
  } else if (now - firstIgnoredAt_ >= kUnreadKeyHint) {
    hintShown_ = true;
    redraw_ = true;
  }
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
  pollfd wait[2] = {{kInput, POLLIN, 0}, {terminal::SignalWakeFd(), POLLIN, 0}};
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
  const bool report =
      isKeyCode && (value == static_cast<std::uint32_t>(terminal::kSgrMouseKey) ||
                    value == static_cast<std::uint32_t>(terminal::kX10MouseKey) ||
                    value == static_cast<std::uint32_t>(KEY_MOUSE) ||
                    value == static_cast<std::uint32_t>(terminal::kTerminalReplyKey));
  if (!report) {
    std::vector<int> keys;
    decoder_.Take(isKeyCode, value, keys);
    QueueKeys(keys);
    return;
  }
  EndOfKeys();  // an Esc just before a report was the Esc key
  if (isKeyCode && value == static_cast<std::uint32_t>(terminal::kSgrMouseKey)) {
    const std::string rest = ReadReportRest([](int c) { return c == 'M' || c == 'm'; }, 32);
    if (const auto report = terminal::ParseSgrReport(rest)) {
      TakeMouseReport(*report);
    }
    return;
  }
  if (isKeyCode && value == static_cast<std::uint32_t>(terminal::kX10MouseKey)) {
    const std::string rest = ReadReportRest([](int) { return false; }, 3);
    if (rest.size() == 3) {
      TakeMouseReport(terminal::ParseX10Report(static_cast<unsigned char>(rest[0]),
                                               static_cast<unsigned char>(rest[1]),
                                               static_cast<unsigned char>(rest[2])));
    }
    return;
  }
  if (isKeyCode && value == static_cast<std::uint32_t>(KEY_MOUSE)) {
    TakeGpmEvent();
    return;
  }
  if (isKeyCode && value == static_cast<std::uint32_t>(terminal::kTerminalReplyKey)) {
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

// A pointer event from gpm (the Linux console), as the xterm report it stands for.
void TerminalDisplay::TakeGpmEvent() {
  MEVENT event{};
  if (getmouse(&event) != OK) {
    return;
  }
  MouseReport report;
  report.x = event.x + 1;
  report.y = event.y + 1;
  const struct {
    mmask_t pressed, released;
    int code;
  } buttons[] = {{BUTTON1_PRESSED, BUTTON1_RELEASED, 0},
                 {BUTTON2_PRESSED, BUTTON2_RELEASED, 1},
                 {BUTTON3_PRESSED, BUTTON3_RELEASED, 2}};
  bool any = false;
  for (const auto& button : buttons) {
    if ((event.bstate & (button.pressed | button.released)) != 0) {
      report.code = button.code;
      report.release = (event.bstate & button.released) != 0;
      TakeMouseReport(report);
      any = true;
    }
  }
  if (!any) {
    // A move: with the buttons held as they are.
    const int held = Input().Latest().buttons;
    report.code = 32 + ((held & kLeftButton) != 0     ? 0
                        : (held & kMiddleButton) != 0 ? 1
                        : (held & kRightButton) != 0  ? 2
                                                      : 3);
    TakeMouseReport(report);
  }
}

void TerminalDisplay::TakeMouseReport(MouseReport report) {
  if (!viewShown_) {
    return;
  }
  // A report came: the terminal does report the mouse, and whoever pressed keys has one.
  mouseUncertain_ = false;
  keysIgnored_ = false;
  if (hintShown_) {
    hintShown_ = false;
    redraw_ = true;
  }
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
  PointerState next = terminal::ApplyMouseReport(Input().Latest(), report, geometry_);
  if (TooSmall()) {
    // Nothing of the form is where the pointer is: it counts as released.
    next.buttons = 0;
    Input().ResetPointer(next);
    return;
  }
  Input().PushPointer(next);
}

void TerminalDisplay::HandleSignals() {
  while (const int signal = terminal::TakeSignal()) {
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
        // Interrupted, terminated, hung up or quit: end without saving.
        Input().Push({InputEvent::Kind::kClose, 0, 0, 0, 0, kExitSignalBase + signal});
        break;
    }
  }
}

void TerminalDisplay::Resize() {
  const winsize size = TerminalSize();
  if (size.ws_row > 0 && size.ws_col > 0) {
    frame_.Resize(size.ws_row, size.ws_col);
    placement_ = terminal::PlacementFor(size.ws_row, size.ws_col);
    if (size.ws_xpixel > 0 && size.ws_ypixel > 0) {
      geometry_.cellWidth = size.ws_xpixel / size.ws_col;
      geometry_.cellHeight = size.ws_ypixel / size.ws_row;
    }
  }
  geometry_.pixelReports = pixelReports_ && geometry_.cellWidth > 0 && geometry_.cellHeight > 0;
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
  terminal::InstallSignalHandlers(kOutput, ownModes_);
  reset_prog_mode();
  Resize();
  terminal::SetEmergencyRestore(RestoreBytes(false));
  // The next Present brings the view back, drawn whole.
}

std::unique_ptr<Display> MakeTerminal(const PlatformOptions& options) {
  return std::make_unique<TerminalDisplay>(options);
}

}  // namespace

}  // namespace plx

// What the program looks up in this module; the only name it exports.
extern "C" __attribute__((visibility("default")))
const plx::DisplayModule plx_display_module = {plx::InTerminal, plx::MakeTerminal};
