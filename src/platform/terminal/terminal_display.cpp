// The terminal display: the editor in the terminal it was started from, locally or over
// SSH. The text screen is the terminal's own screen; graphics mode is a full-screen view
// of the 80x25 cells on the alternate screen. ncursesw gives the terminal's description,
// its modes and the decoding of keys; the frames are composed here (terminal_frame.h),
// because ncurses puts the colours back to the terminal's own after every update, which
// costs more than the change itself when one character is typed. Mouse reports are read
// here too, so that every press, release and drag reaches the driver as it came.
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "platform/failure.h"
#include "platform/screen_model.h"
#include "platform/start.h"
#include "platform/system_clock.h"
#include "platform/terminal/cell_view.h"
#include "platform/terminal/terminal_colours.h"
#include "platform/terminal/terminal_frame.h"
#include "platform/terminal/terminal_input.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/text_screen_stream.h"

namespace plx {
namespace {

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
// A poll of the pointer that finds nothing new while a button is held waits this long for
// input, so that the held button's repeats keep their pace; with no button held it sleeps
// until input, a resize or a signal comes.
constexpr int kHeldPollWaitMs = 10;
// One step of a timed wait.
constexpr int kWaitStepMs = 10;
// How long the rest of a report may take to arrive after its first bytes.
constexpr int kReportRestMs = 50;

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

// Terminfo's padding ("$<5>") is for terminals that needed time; an emulator needs none,
// and written as it is it would show.
std::string WithoutPadding(const char* value) {
  std::string out;
  for (const char* c = value; *c != '\0'; ++c) {
    if (c[0] == '$' && c[1] == '<') {
      const char* end = std::strchr(c, '>');
      if (end != nullptr) {
        c = end;
        continue;
      }
    }
    out += *c;
  }
  return out;
}

std::string Capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) {
    return {};
  }
  return WithoutPadding(value);
}

std::string WithNumber(const std::string& capability, long number) {
  if (capability.empty()) {
    return {};
  }
  const char* value = tiparm(capability.c_str(), number);
  return value == nullptr ? std::string() : WithoutPadding(value);
}

std::string Repeated(const std::string& capability, const std::string& once, int count) {
  if (!capability.empty()) {
    return WithNumber(capability, count);
  }
  std::string out;
  for (int i = 0; i < count; ++i) {
    out += once;
  }
  return out;
}

// Direct colour where the terminal's description or its environment says so.
ColourMode ColoursOf() {
  const char* colourTerm = std::getenv("COLORTERM");
  const bool direct = tigetflag("RGB") > 0 || tigetnum("colors") >= 0x1000000 ||
                      (colourTerm != nullptr && (std::strcmp(colourTerm, "truecolor") == 0 ||
                                                 std::strcmp(colourTerm, "24bit") == 0));
  const int colours = tigetnum("colors");
  if (direct) return ColourMode::kDirect;
  if (colours >= 16) return ColourMode::kAnsi16;
  if (colours >= 8) return ColourMode::kAnsi8;
  return ColourMode::kNone;
}

// Characters need a UTF-8 locale to reach the terminal; the terminal is taken to be a
// UTF-8 one even where the environment names none.
void UseUtf8Characters() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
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

// Whether the terminal reports the mouse in pixels (SGR pixel mode, 1016): asked with a
// mode request, followed by a device-attributes request that every terminal answers, so
// that the wait ends as soon as the answers are in.
bool TerminalReportsPixels(const termios& ownModes) {
  termios quiet = ownModes;
  quiet.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  if (tcsetattr(kInput, TCSANOW, &quiet) != 0) {
    return false;
  }
  WriteOut("\x1b[?1016$p\x1b[c");
  std::string answer;
  constexpr int kAnswerWaitMs = 300;
  for (int waited = 0; waited < kAnswerWaitMs; waited += 10) {
    pollfd in{kInput, POLLIN, 0};
    if (poll(&in, 1, 10) <= 0) {
      continue;
    }
    char buffer[128];
    const ssize_t got = read(kInput, buffer, sizeof buffer);
    if (got > 0) {
      answer.append(buffer, static_cast<std::size_t>(got));
    }
    // The device attributes come last: ESC [ ? ... c
    const std::size_t attributes = answer.rfind("\x1b[?");
    if (attributes != std::string::npos && answer.find('c', attributes) != std::string::npos &&
        answer.compare(attributes, 8, "\x1b[?1016;") != 0) {
      break;
    }
  }
  tcsetattr(kInput, TCSANOW, &ownModes);
  const std::size_t mode = answer.find("\x1b[?1016;");
  if (mode == std::string::npos || mode + 10 > answer.size()) {
    return false;
  }
  const char state = answer[mode + 8];
  return (state == '1' || state == '2' || state == '3') && answer.compare(mode + 9, 2, "$y") == 0;
}

class TerminalDisplay : public Display {
 public:
  explicit TerminalDisplay(const PlatformOptions& options);
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  int ReadKey() override;
  bool PointerPresent() override { return pointerPresent_; }
  PointerState PollPointer() override;
  void PointerVisibility(bool shown) override;
  double SecondsSinceMidnight() override { return SystemSecondsSinceMidnight(); }
  void WaitBriefly() override;
  std::string CurrentDate() override { return SystemDate(); }
  void Present() override;
  void Close(int status) override;

 private:
  // Output.
  void EnterView();
  void LeaveView();
  void DrawView();
  void SyncText();
  std::string RestoreBytes(bool viewShown) const;
  // Back to the terminal's own screen; a terminal without an alternate screen is cleared,
  // so that the form does not stay behind.
  std::string LeavingView() const { return leaveAlternate_.empty() ? clear_ : leaveAlternate_; }
  bool TooSmall() const { return frame_.Rows() < kScreenRows || frame_.Columns() < kScreenColumns; }

  // Input.
  bool Pump(int timeoutMs);
  bool ReadAvailable();
  void TakeInput(bool isKeyCode, std::uint32_t value);
  void EndOfKeys();
  void QueueKeys(const std::vector<int>& keys);
  std::string ReadReportRest(bool (*done)(int), std::size_t longest);
  void TakeMouseReport(const MouseReport& report);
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
  terminal::FrameWriter frame_;
  terminal::TextScreenStream text_;
  bool viewShown_ = false;  // the graphics view is on the terminal (alternate screen)
  bool redraw_ = false;     // the frame must be drawn again whatever the model says
  std::uint64_t shownVersion_ = 0;
  ShownGrid view_{};

  bool pointerPresent_ = false;
  bool pixelReports_ = false;
  terminal::PointerGeometry geometry_;
  terminal::InputQueue queue_;
  terminal::KeyDecoder decoder_;
};

TerminalDisplay::TerminalDisplay(const PlatformOptions& options)
    : frame_(terminal::FrameCapabilities{}), text_(terminal::TextCapabilities{}) {
  if (!isatty(kInput) || !isatty(kOutput)) {
    throw UsageError{"plx_cfg: --display=terminal needs a terminal on standard input and output"};
  }
  tcgetattr(kInput, &ownModes_);
  UseUtf8Characters();
  // Ours before ncurses starts, so that it leaves these signals to us.
  terminal::InstallSignalHandlers(kOutput, ownModes_);

  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    terminal::RemoveSignalHandlers();
    const char* type = std::getenv("TERM");
    throw UsageError{std::string("plx_cfg: the terminal type '") + (type ? type : "") +
                     "' is not known; set TERM or choose another display"};
  }
  // ncurses never draws: it describes the terminal, keeps its modes and decodes keys.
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

  colours_ = ColoursOf();
  sgr0_ = Capability("sgr0");
  if (sgr0_.empty()) sgr0_ = "\x1b[m";
  cursorNormal_ = Capability("cnorm");
  cursorHidden_ = Capability("civis");
  keypadLocal_ = Capability("rmkx");
  enterAlternate_ = Capability("smcup");
  leaveAlternate_ = Capability("rmcup");

  terminal::FrameCapabilities frame;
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
  frame_ = terminal::FrameWriter(std::move(frame));

  terminal::TextCapabilities text;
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
    const Style style{foreground, background == 0 ? terminal::kOwnColour : background, false};
    return terminal::StyleChange(std::nullopt, style, mode);
  };
  text_ = terminal::TextScreenStream(std::move(text));

  pointerPresent_ = !options.noMouseDriver && !Capability("kmous").empty();
  const winsize size = TerminalSize();
  if (pointerPresent_ && size.ws_xpixel > 0 && size.ws_ypixel > 0 && size.ws_col > 0 &&
      size.ws_row > 0) {
    pixelReports_ = TerminalReportsPixels(ownModes_);
  }
  Resize();

  // The text screen takes no echo and reads keys one at a time as well.
  reset_prog_mode();
  terminal::SetEmergencyRestore(RestoreBytes(false));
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
    if (pointerPresent_) {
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
  if (pointerPresent_) {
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
  if (pointerPresent_) {
    bytes += kMouseOff;
  }
  bytes += sgr0_ + cursorNormal_ + LeavingView();
  WriteOut(bytes);
  viewShown_ = false;
  if (leaveAlternate_.empty()) {
    text_.Restart();
  }
  // Presses and releases in the view have no meaning on the text screen.
  PointerState released = queue_.Latest();
  released.buttons = 0;
  queue_.ResetPointer(released);
}

void TerminalDisplay::DrawView() {
  const ScreenModel& screen = Screen();
  if (redraw_) {
    frame_.Invalidate();
    redraw_ = false;
  }
  frame_.ClearWanted();
  if (TooSmall()) {
    const std::string notice = "plx_cfg needs a terminal of " + std::to_string(kScreenColumns) +
                               " x " + std::to_string(kScreenRows) + "; this one is " +
                               std::to_string(frame_.Columns()) + " x " +
                               std::to_string(frame_.Rows()) + ".";
    const int width = std::min(static_cast<int>(notice.size()), frame_.Columns());
    const int row = frame_.Rows() / 2;
    const int first = (frame_.Columns() - width) / 2;
    for (int i = 0; i < width && row < frame_.Rows(); ++i) {
      frame_.At(row, first + i).glyph =
          static_cast<unsigned char>(notice[static_cast<std::size_t>(i)]);
    }
  } else {
    terminal::ViewGraphicsScreen(screen, view_);
    for (int row = 0; row < kScreenRows; ++row) {
      for (int column = 0; column < kScreenColumns; ++column) {
        const ShownCell& cell = view_[row][column];
        FrameCell& shown = frame_.At(row, column);
        shown.glyph = cell.glyph;
        // A blank shows only its background: give it the current text colour, most likely
        // that of its neighbours, so that the terminal is not told to change colours.
        const bool blank = cell.glyph == U' ' && !cell.underline;
        shown.style =
            Style{blank ? screen.foreground : cell.foreground, cell.background, cell.underline};
      }
    }
  }
  WriteOut(frame_.Frame());
  shownVersion_ = screen.version;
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

int TerminalDisplay::ReadKey() {
  while (!queue_.HasKey()) {
    Present();
    Pump(-1);
  }
  return queue_.TakeKey();
}

PointerState TerminalDisplay::PollPointer() {
  Present();
  if (!queue_.HasPointerChange() && !Pump(0)) {
    Pump(queue_.Latest().buttons != 0 ? kHeldPollWaitMs : -1);
  }
  return queue_.TakePointer();
}

void TerminalDisplay::PointerVisibility(bool shown) {
  if (shown) {
    // What is already here came while the pointer was hidden, too.
    Pump(0);
    queue_.ForgetPointerChanges();
  }
}

void TerminalDisplay::WaitBriefly() {
  Present();
  Pump(kWaitStepMs);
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
    throw ProgramEnd{kExitSignalBase + SIGHUP};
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
    queue_.AddKey(key);
  }
}

void TerminalDisplay::TakeMouseReport(const MouseReport& report) {
  if (!viewShown_) {
    return;
  }
  PointerState next = terminal::ApplyMouseReport(queue_.Latest(), report, geometry_);
  if (TooSmall()) {
    // Nothing of the form is where the pointer is: it counts as released.
    next.buttons = 0;
    queue_.ResetPointer(next);
    return;
  }
  queue_.AddPointer(next);
}

void TerminalDisplay::HandleSignals() {
  while (const int signal = terminal::TakeSignal()) {
    switch (signal) {
      case SIGWINCH:
        Resize();
        break;
      case SIGTSTP:
        Suspend();
        break;
      case SIGCONT:
        redraw_ = true;
        break;
      default:
        // Interrupted, terminated, hung up or quit: end without saving.
        throw ProgramEnd{kExitSignalBase + signal};
    }
  }
}

void TerminalDisplay::Resize() {
  const winsize size = TerminalSize();
  if (size.ws_row > 0 && size.ws_col > 0) {
    frame_.Resize(size.ws_row, size.ws_col);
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

}  // namespace

std::unique_ptr<Display> MakeTerminalDisplay(const PlatformOptions& options) {
  return std::make_unique<TerminalDisplay>(options);
}

}  // namespace plx
