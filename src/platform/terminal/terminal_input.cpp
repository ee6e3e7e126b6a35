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
      case kSgrMouseKey:
      case kX10MouseKey:
      case kTerminalReplyKey:
      case kPasteStartKey:
      case kPasteEndKey:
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

void KeyDecoder::Emit(int key, std::vector<int>& keys) {
  if (inPaste_) {
    // Pasted text goes into the line open now and no further; what is not text in it
    // (an ESC, a cursor key's sequence) means nothing.
    if (pasteEnded_ || CharacterOfKey(key) == kExtendedKey || key == kEscapeKey) return;
    if (key == kEnterKey || key == kTabKey) pasteEnded_ = true;
  }
  keys.push_back(key);
}

void KeyDecoder::Take(bool isKeyCode, std::uint32_t value, std::vector<int>& keys) {
  if (isKeyCode && (value == kPasteStartKey || value == kPasteEndKey)) {
    EndOfInput(keys);
    inPaste_ = value == kPasteStartKey;
    pasteEnded_ = false;
    return;
  }
  switch (state_) {
    case State::kEscape:
      if (!isKeyCode && value == '[') {
        state_ = State::kCsi;
      } else if (!isKeyCode && value == 'O') {
        state_ = State::kSs3;
      } else {
        // Alt with a key, Alt-Esc included: one extended key.
        state_ = State::kPlain;
        Emit(kExtendedKey, keys);
      }
      return;
    case State::kCsi:
      // Parameter and intermediate bytes, then one final byte.
      if (!isKeyCode && value >= 0x20 && value <= 0x3F) return;
      state_ = State::kPlain;
      Emit(kExtendedKey, keys);
      if (!isKeyCode && value >= 0x40 && value <= 0x7E) return;
      break;  // not part of the sequence: a key of its own
    case State::kSs3:
      state_ = State::kPlain;
      // SS3 P is F1 where terminfo does not name it.
      Emit(!isKeyCode && value == 'P' ? kF1Key : kExtendedKey, keys);
      if (!isKeyCode && value >= 0x20 && value <= 0x7E) return;
      break;
    case State::kPlain:
      break;
  }
  if (!isKeyCode && value == 0x1B && !inPaste_) {
    state_ = State::kEscape;
    return;
  }
  if (const auto key = KeyCharacter(isKeyCode, value)) Emit(*key, keys);
}

void KeyDecoder::EndOfInput(std::vector<int>& keys) {
  const State state = state_;
  state_ = State::kPlain;
  if (state == State::kEscape) Emit(kEscapeKey, keys);
  if (state == State::kCsi || state == State::kSs3) Emit(kExtendedKey, keys);
}

}  // namespace plx::terminal
