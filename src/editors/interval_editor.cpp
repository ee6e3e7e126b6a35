// The interval in days: one to three digits, typed left-aligned from the first cell and
// written right-aligned once finished. The third digit finishes at once.
#include "editors/field_editors.h"
#include "editors/field_entry.h"
#include "screen/console_services.h"

namespace plx {
namespace {

constexpr int kWidth = 3;

// Start: the bar on an empty field for 0; otherwise the old interval stays on screen,
// marked, and a finish at once takes it.
void StartInterval(const Int16& row, const Int16& column, const Int16& value) {
  MoveCursor(row, column);
  if (value == 0)
    ShowBar(row, column);
  else
    ShowFieldMark(row, column);
}

// The digits end in the field's last cell. A number too long for the field is not written:
// a fourth digit would cover the box's edge and stay behind when the form is redrawn.
void WriteRightAligned(const Int16& row, const Int16& column, const std::string& text) {
  if (text.empty() || text.size() > kWidth) return;
  MoveCursor(row, column + kWidth - static_cast<int>(text.size()));
  WriteText(text);
}

}  // namespace

void EditInterval(const Int16& row, const Int16& column, Int16& value) {
  std::string text = value > 0 ? DecimalText(value) : std::string();
  StartInterval(row, column, value);
  const auto reject = [&] {
    text.clear();
    BlankField(row, column, kWidth);
    StartInterval(row, column, value);
  };
  for (;;) {
    const Int16 key = ReadKey();
    if (IsFinishKey(key)) {
      const Int16 x = NumericValue(text);
      if (x > 0) {
        BlankField(row, column, kWidth);
        text = DecimalText(x);  // leading zeros fall away
        WriteRightAligned(row, column, text);
        value = x;
        return;
      }
      reject();
    } else if (IsDigitKey(key)) {
      // A digit at the first cell always starts a new number.
      if (CursorColumn() == column && !text.empty()) text.clear();
      switch (text.size()) {
        case 0:
        case kWidth:
          WriteText(std::string(kWidth, ' '));
          MoveCursor(column);
          WriteWithBar(KeyText(key), column + 1);
          text = KeyText(key);
          break;
        case 1:
          WriteWithBar(KeyText(key), column + 2);
          text += KeyText(key);
          break;
        case 2:
          // Third digit: not written where typed; the number is stored at once.
          text += KeyText(key);
          value = NumericValue(text);
          text = DecimalText(value);
          BlankField(row, column, kWidth);
          if (value == 0) {
            text.clear();
            StartInterval(row, column, value);
          } else {
            WriteRightAligned(row, column, text);
            return;
          }
          break;
        default:
          break;
      }
    } else if (IsEraseKey(key)) {
      EraseLastCharacter(row, column, text);
    }
  }
}

}  // namespace plx
