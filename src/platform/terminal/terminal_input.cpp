#include "platform/terminal/terminal_input.h"

#include <algorithm>
#include <cstdlib>

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "platform/console/code_page.h"
#include "platform/console/console_codes.h"
#include "platform/console/screen_model.h"

namespace plx::terminal {

std::optional<int> KeyCharacter(bool isKeyCode, std::uint32_t value) {
  if (isKeyCode) {
    switch (value) {
      case KEY_BACKSPACE:
        return kBackspaceKey;
      case KEY_ENTER:
        return kEnterKey;
      case KEY_RESIZE:
      case KEY_MOUSE:
        return std::nullopt;
      case KEY_F(1):
        return kF1Key;
      default:
        // Arrows, Home, End, Insert, Delete, the page and function keys, Shift-Tab:
        // the editor sees only that an extended key came.
        return kExtendedKey;
    }
  }
  switch (value) {
    case '\r':
    case '\n':
      return kEnterKey;
    case '\t':
      return kTabKey;
    case 0x7F:  // DEL, what most terminals send for Backspace
    case 0x08:  // ^H, what the others send
      return kBackspaceKey;
    case 0x1B:
      return kEscapeKey;
    default:
      break;
  }
  // Other control characters, C1 controls and characters without a code-page-437 byte
  // mean nothing here.
  if (value < 0x20 || (value >= 0x80 && value < 0xA0)) {
    return std::nullopt;
  }
  const int byte = UnicodeToCp437(static_cast<char32_t>(value));
  if (byte <= 0) {
    return std::nullopt;
  }
  return byte;
}

std::optional<MouseReport> ParseSgrReport(const std::string& text) {
  if (text.size() < 6 || (text.back() != 'M' && text.back() != 'm')) {
    return std::nullopt;
  }
  int numbers[3] = {0, 0, 0};
  int index = 0;
  bool digitSeen = false;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      if (numbers[index] > 100000) {
        return std::nullopt;
      }
      numbers[index] = numbers[index] * 10 + (c - '0');
      digitSeen = true;
    } else if (c == ';' && digitSeen && index < 2) {
      ++index;
      digitSeen = false;
    } else {
      return std::nullopt;
    }
  }
  if (index != 2 || !digitSeen) {
    return std::nullopt;
  }
  return MouseReport{numbers[0], numbers[1], numbers[2], text.back() == 'm'};
}

MouseReport ParseX10Report(int code, int x, int y) {
  MouseReport report{code - 32, x - 32, y - 32, false};
  // A legacy release does not say which button went up.
  if ((report.code & 3) == 3 && (report.code & 64) == 0) {
    report.release = true;
  }
  return report;
}

namespace {
constexpr int kMotion = 32;
constexpr int kWheel = 64;
constexpr int kExtraButtons = 128;

// The driver's bit for a button number of the report (0 left, 1 middle, 2 right).
int DriverBit(int button) {
  switch (button) {
    case 0:
      return kLeftButton;
    case 1:
      return kMiddleButton;
    case 2:
      return kRightButton;
    default:
      return 0;
  }
}
}  // namespace

PointerState ApplyMouseReport(const PointerState& state, const MouseReport& report,
                              const PointerGeometry& geometry) {
  PointerState next = state;
  if ((report.code & (kWheel | kExtraButtons)) != 0) {
    return next;
  }
  int x = 0;
  int y = 0;
  if (geometry.pixelReports && geometry.cellWidth > 0 && geometry.cellHeight > 0) {
    x = (report.x - 1) * kCellWidth / geometry.cellWidth;
    y = (report.y - 1) * kCellHeight / geometry.cellHeight;
  } else {
    // The centre of the cell.
    x = kCellWidth * (report.x - 1) + kCellWidth / 2;
    y = kCellHeight * (report.y - 1) + kCellHeight / 2;
  }
  next.x = std::clamp(x, 0, kSurfaceWidth - 1);
  next.y = std::clamp(y, 0, kSurfaceHeight - 1);

  const int button = report.code & 3;
  if (report.release) {
    // SGR names the button that went up; a legacy report (button 3) means all of them.
    next.buttons = button == 3 ? 0 : next.buttons & ~DriverBit(button);
  } else if ((report.code & kMotion) == 0) {
    next.buttons |= DriverBit(button);
  } else {
    // A motion report names the button held, or 3 for none.
    next.buttons = button == 3 ? 0 : next.buttons | DriverBit(button);
  }
  return next;
}

namespace {
constexpr char32_t kEsc = 0x1B;
// A sequence longer than this is no key and no report: it is given up.
constexpr std::size_t kLongestSequence = 64;
constexpr std::size_t kLegacyReportBytes = 3;

bool IsFinalByte(char32_t c) {
  return c >= 0x40 && c <= 0x7E;
}

// Whether the bytes from `at` are the start of a UTF-8 character whose rest has not come.
bool CutShort(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (at + length <= text.size()) return false;
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return false;
  }
  return true;
}
}  // namespace

void KeyDecoder::Emit(int key, std::vector<TerminalEvent>& events) {
  if (inPaste_) {
    // Pasted text goes into the line open now and no further; what is not text in it
    // (an ESC, a cursor key's sequence) means nothing.
    if (pasteEnded_ || CharacterOfKey(key) == kExtendedKey || key == kEscapeKey) return;
    if (key == kEnterKey || key == kTabKey) pasteEnded_ = true;
  }
  TerminalEvent event;
  event.key = key;
  events.push_back(event);
}

void KeyDecoder::Take(std::string_view bytes, std::vector<TerminalEvent>& events) {
  std::string text = std::move(partial_);
  partial_.clear();
  text.append(bytes);
  std::size_t at = 0;
  while (at < text.size()) {
    if (state_ == State::kLegacyReport) {
      // Three bytes, each 32 + a value, that need not be UTF-8.
      sequence_ += text[at++];
      if (sequence_.size() < kLegacyReportBytes) continue;
      state_ = State::kPlain;
      if (altEscape_) Emit(kEscapeKey, events);  // the ESC before the report was the Esc key
      TerminalEvent event;
      event.kind = TerminalEvent::Kind::kMouse;
      event.report = ParseX10Report(static_cast<unsigned char>(sequence_[0]),
                                    static_cast<unsigned char>(sequence_[1]),
                                    static_cast<unsigned char>(sequence_[2]));
      events.push_back(event);
      continue;
    }
    if (CutShort(text, at)) {
      partial_ = text.substr(at);
      return;
    }
    const long c = DecodeUtf8(text, at);
    if (c >= 0) Character(static_cast<char32_t>(c), events);
  }
}

void KeyDecoder::Character(char32_t c, std::vector<TerminalEvent>& events) {
  switch (state_) {
    case State::kPlain:
      if (c == kEsc) {
        state_ = State::kEscape;
        altEscape_ = false;
        return;
      }
      if (const auto key = KeyCharacter(false, c)) Emit(*key, events);
      return;
    case State::kEscape:
      Escaped(c, events);
      return;
    case State::kCsi:
      ControlSequence(c, events);
      return;
    case State::kSs3:
    case State::kLinuxKey: {
      // One more character ends the key: keypad Enter is Enter, F1 (SS3 P, the Linux
      // console's ESC [ [ A) is told apart, the rest extended keys.
      const bool enter = state_ == State::kSs3 && c == 'M' && !altEscape_;
      const bool f1 = !altEscape_ && ((state_ == State::kSs3 && c == 'P') ||
                                      (state_ == State::kLinuxKey && c == 'A'));
      state_ = State::kPlain;
      Emit(enter ? kEnterKey : f1 ? kF1Key : kExtendedKey, events);
      if (c < 0x20 || c > 0x7E) Character(c, events);  // not part of it: a key of its own
      return;
    }
    case State::kLegacyReport:
      return;  // taken byte by byte in Take
  }
}

void KeyDecoder::Escaped(char32_t c, std::vector<TerminalEvent>& events) {
  if (c == '[') {
    state_ = State::kCsi;
    sequence_.clear();
    return;
  }
  if (inPaste_) {
    // An ESC in a paste is no key and starts nothing but the paste's end.
    state_ = State::kPlain;
    Character(c, events);
    return;
  }
  if (c == 'O') {
    state_ = State::kSs3;
    return;
  }
  if (altEscape_) {
    // ESC ESC and no sequence: Alt-Esc, and what follows is a key of its own.
    state_ = State::kPlain;
    Emit(kExtendedKey, events);
    Character(c, events);
    return;
  }
  if (c == kEsc) {
    altEscape_ = true;  // Alt-Esc, or Alt with a key whose sequence follows
    return;
  }
  // Alt with a key: one extended key.
  state_ = State::kPlain;
  Emit(kExtendedKey, events);
}

void KeyDecoder::ControlSequence(char32_t c, std::vector<TerminalEvent>& events) {
  if (sequence_.empty() && c == '[') {
    state_ = State::kLinuxKey;  // the Linux console's F1 to F5: ESC [ [ A ... E
    return;
  }
  if (sequence_.empty() && c == 'M') {
    state_ = State::kLegacyReport;  // ESC [ M and three bytes
    return;
  }
  if (c >= 0x20 && c <= 0x3F) {
    sequence_ += static_cast<char>(c);
    if (sequence_.size() > kLongestSequence) {
      // Not a key's nor a report's: given up.
      if (!IsReport()) Emit(kExtendedKey, events);
      state_ = State::kPlain;
    }
    return;
  }
  if (IsFinalByte(c)) {
    SequenceEnded(static_cast<char>(c), events);
    return;
  }
  // Not part of a sequence: the sequence was cut short, and this is a key of its own.
  if (!IsReport()) Emit(kExtendedKey, events);
  state_ = State::kPlain;
  Character(c, events);
}

bool KeyDecoder::IsReport() const {
  return !sequence_.empty() && (sequence_[0] == '<' || sequence_[0] == '?');
}

void KeyDecoder::SequenceEnded(char final, std::vector<TerminalEvent>& events) {
  state_ = State::kPlain;
  const bool paste = final == '~' && (sequence_ == "200" || sequence_ == "201");
  if (!IsReport() && !paste) {
    // ESC [ 1 1 ~ is F1 on rxvt and the VT220's kind.
    Emit(final == '~' && sequence_ == "11" && !altEscape_ ? kF1Key : kExtendedKey, events);
    return;
  }
  if (altEscape_) Emit(kEscapeKey, events);  // the ESC before it was the Esc key
  if (paste) {
    inPaste_ = sequence_ == "200";
    pasteEnded_ = false;
    return;
  }
  // A terminal's reply to a request (ESC [ ? ...) is never a key: dropped.
  if (sequence_[0] != '<' || (final != 'M' && final != 'm')) return;
  if (const auto report = ParseSgrReport(sequence_.substr(1) + final)) {
    TerminalEvent event;
    event.kind = TerminalEvent::Kind::kMouse;
    event.report = *report;
    events.push_back(event);
  }
}

int KeyDecoder::RestWaitMs() const {
  if (!partial_.empty()) return kSequenceRestMs;
  switch (state_) {
    case State::kPlain:
      return 0;
    case State::kEscape:
      // In a paste an ESC can only be the start of the paste's end.
      return inPaste_ ? kSequenceRestMs : kEscapeDelayMs;
    default:
      return kSequenceRestMs;
  }
}

void KeyDecoder::EndOfInput(std::vector<TerminalEvent>& events) {
  const State state = state_;
  state_ = State::kPlain;
  partial_.clear();
  switch (state) {
    case State::kPlain:
    case State::kLegacyReport:
      return;
    case State::kEscape:
      Emit(altEscape_ ? kExtendedKey : kEscapeKey, events);
      return;
    case State::kCsi:
      if (IsReport()) {
        if (altEscape_) Emit(kEscapeKey, events);
      } else {
        Emit(kExtendedKey, events);
      }
      return;
    case State::kSs3:
    case State::kLinuxKey:
      Emit(kExtendedKey, events);
      return;
  }
}

}  // namespace plx::terminal
