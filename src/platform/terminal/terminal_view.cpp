// The view on the terminal and the text screen: the modes switched with the view, one
// frame a change, the size notice and the status line.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/console/code_page.h"
#include "platform/terminal/terminal_display.h"
#include "platform/terminal/terminal_signals.h"

namespace plx::terminal {

namespace {
// Private modes: mouse presses, releases and drags with SGR reports; SGR reports in
// pixels; bracketed paste (a paste comes between ESC [ 200 ~ and ESC [ 201 ~).
const char* const kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
const char* const kMouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
const char* const kPixelsOn = "\x1b[?1016h";
const char* const kPixelsOff = "\x1b[?1016l";
const char* const kPasteOn = "\x1b[?2004h";
const char* const kPasteOff = "\x1b[?2004l";
// The terminal's titles kept on its stack, and taken back (XTWINOPS).
const char* const kTitlePush = "\x1b[22;0t";
const char* const kTitlePop = "\x1b[23;0t";
// A frame this long is drawn with the cursor hidden; a shorter one (a typed character)
// is written before the terminal would show the cursor wander.
constexpr std::size_t kQuietFrameBytes = 32;
}  // namespace

// The modes the view switches on, each with its undo: the alternate screen, the terminal's
// title kept, the cursor hidden (until the first frame is drawn) and steady, the frame's
// colours (set by the frames themselves), mouse reports, pixel reports and bracketed paste.
std::vector<ModeSwitch> TerminalDisplay::ViewModes() const {
  std::vector<ModeSwitch> modes = {{enterAlternate_, LeavingView()}};
  if (traits_.titleStack) modes.push_back({kTitlePush, kTitlePop});
  modes.push_back({cursorHidden_, cursorNormal_});
  if (!steadyCursor_.empty()) modes.push_back({steadyCursor_, cursorShapeReset_});
  modes.push_back({"", sgr0_});
  if (mouse_.xtermReports) modes.push_back({kMouseOn, kMouseOff});
  if (mouse_.pixelReports) modes.push_back({kPixelsOn, kPixelsOff});
  modes.push_back({kPasteOn, kPasteOff});
  return modes;
}

std::string TerminalDisplay::Switched(bool on) const {
  const std::vector<ModeSwitch> modes = ViewModes();
  std::string bytes;
  if (on) {
    for (const ModeSwitch& mode : modes) bytes += mode.on;
  } else {
    for (auto mode = modes.rbegin(); mode != modes.rend(); ++mode) bytes += mode->off;
  }
  return bytes;
}

// What puts the terminal back as it was: the view's modes off, then the text screen's
// colours, cursor and keypad.
std::string TerminalDisplay::RestoreBytes(bool viewShown) const {
  return (viewShown ? Switched(false) : std::string()) + sgr0_ + cursorNormal_ + keypadLocal_;
}

void TerminalDisplay::SyncText() {
  const ScreenModel& screen = Screen();
  const bool graphics = screen.graphicsMode;
  const int row = graphics ? screen.savedTextRow : screen.cursorRow;
  const int column = graphics ? screen.savedTextColumn : screen.cursorColumn;
  WriteOut(text_.Update(screen.textCells, row, column));
}

void TerminalDisplay::EnterView() {
  SyncText();
  SetEmergencyRestore(RestoreBytes(true));
  WriteOut(Switched(true));
  viewShown_ = true;
  cursorShown_ = cursorHidden_.empty();
  shownTitle_.clear();
  frame_.Invalidate();
  DrawView();
}

void TerminalDisplay::LeaveView() {
  SetEmergencyRestore(RestoreBytes(false));
  WriteOut(Switched(false));
  viewShown_ = false;
  shownTitle_.clear();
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
  if (CursorFollows()) {
    // Hidden only while a long frame is drawn, then where the person works, shown.
    const bool hide = cursorShown_ && bytes.size() > kQuietFrameBytes && !cursorHidden_.empty();
    if (hide) bytes = cursorHidden_ + bytes;
    bytes += CursorToWork();
    if (hide || !cursorShown_) bytes += cursorNormal_;
    cursorShown_ = true;
  } else if (cursorShown_ && !cursorHidden_.empty()) {
    bytes += cursorHidden_;
    cursorShown_ = false;
  } else if (cursorHidden_.empty() && !TooSmall()) {
    // Parked on the form's first cell, which nothing writes to.
    bytes += frame_.CursorTo(placement_.top, placement_.left);
  }
  bytes += TitleBytes(screen);
  WriteOut(bytes);
  shownVersion_ = screen.version;
}

// The terminal's title while the form shows, where the terminal keeps a stack of titles.
std::string TerminalDisplay::TitleBytes(const ScreenModel& screen) {
  if (!traits_.titleStack) return {};
  const std::string title = TitleText(screen);
  if (title == shownTitle_) return {};
  shownTitle_ = title;
  return titleStart_ + Cp437ToUtf8(title) + titleEnd_;
}

// In the keyboard walk the focused check box, while a field is edited its bar, in the mouse
// loop the cell of the last press (before any, the form's first cell, where reading starts).
FormCell TerminalDisplay::WorkCell() const {
  if (awaiting_ == Awaiting::kPointer) return pressed_ ? pressCell_ : FormCell{1, 1};
  return KeyboardWorkCell(Screen());
}

std::string TerminalDisplay::CursorToWork() {
  const FormCell cell = WorkCell();
  const int row = std::clamp(cell.row, 1, placement_.formRows);
  const int column = std::clamp(cell.column, 1, kScreenColumns);
  return frame_.CursorTo(placement_.top + row - 1, placement_.left + column - 1);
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

void TerminalDisplay::WriteLine(int row, int column, const std::string& cp437) {
  const int width = std::min(static_cast<int>(cp437.size()), frame_.Columns() - column);
  for (int i = 0; i < width && row < frame_.Rows(); ++i) {
    frame_.At(row, column + i).glyph =
        Cp437ToUnicode(static_cast<std::uint8_t>(cp437[static_cast<std::size_t>(i)]));
  }
}

void TerminalDisplay::DrawNotice() {
  const std::vector<std::string> lines = SizeNotice(frame_.Rows(), frame_.Columns());
  const int first = std::max(0, (frame_.Rows() - static_cast<int>(lines.size())) / 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int width = static_cast<int>(lines[i].size());
    WriteLine(first + static_cast<int>(i), std::max(0, (frame_.Columns() - width) / 2), lines[i]);
  }
}

// The status line where a row is free below the form; the console's notice there, or,
// without a free row, over the form's last row shown.
void TerminalDisplay::DrawStatus(const ScreenModel& screen) {
  shownStatus_ = Status(screen);
  if (!screen.notice.empty()) {
    DrawNoticeRow(screen);
    return;
  }
  if (shownStatus_.empty()) return;
  // Centred under the form, as wide as the terminal lets it be.
  const int width = static_cast<int>(shownStatus_.size());
  WriteLine(placement_.statusRow, std::max(0, (frame_.Columns() - width) / 2), shownStatus_);
}

// The notice as wide as the form, in its colours; on a status line wider when the terminal
// is and the text needs it.
void TerminalDisplay::DrawNoticeRow(const ScreenModel& screen) {
  const bool onStatusLine = placement_.statusRow >= 0;
  const int row = onStatusLine ? placement_.statusRow : placement_.top + placement_.formRows - 1;
  const std::string text =
      FittedParts(screen.notice, onStatusLine ? frame_.Columns() : kScreenColumns);
  const int width = std::max(kScreenColumns, static_cast<int>(text.size()));
  const int left = width > kScreenColumns ? (frame_.Columns() - width) / 2 : placement_.left;
  const Cell style = NoticeCells(screen).front();
  for (int column = 0; column < width; ++column) {
    const auto at = static_cast<std::size_t>(column);
    const std::uint8_t character = at < text.size() ? static_cast<std::uint8_t>(text[at]) : ' ';
    frame_.At(row, left + column) =
        FrameCell{Cp437ToUnicode(character), Style{style.foreground, style.background, false}};
  }
}

// The status line's text now; empty where the terminal has no row free below the form.
std::string TerminalDisplay::Status(const ScreenModel& screen) const {
  if (!viewShown_ || TooSmall() || placement_.statusRow < 0) return {};
  return StatusText(screen, mouseDecided_ && mouse_.present, frame_.Columns());
}

}  // namespace plx::terminal
