// The static form and its four buttons. The order of drawing matters where a box and a
// label share pixel lines (the text rows above the message and path boxes): the box comes
// last. DrawForm never touches the buttons' area, so they survive every redraw.
#include "screen/form.h"

#include "screen/console_screen.h"
#include "screen/form_layout.h"

namespace plx {

std::array<std::string, 8> dayNames;

namespace {

void WriteLabel(const LabelPlace& label, bool endLine = false) {
  MoveCursor(label.row, label.column);
  WriteText(label.text, endLine);
}

void WriteInRow(const ColumnLabel& label) {
  MoveCursor(label.column);
  WriteText(label.text);
}

void DrawFieldBox(const FieldPlace& place, const Int16& fillColour, const Int16& boxHeight) {
  DrawSunkenBox(place.row, place.boxColumn, place.boxWidth, boxHeight, fillColour);
}

}  // namespace

void DrawForm(const Int16& fillColour, const Int16& boxHeight) {
  for (Int16 k = 1; k <= 7; ++k)
    dayNames[static_cast<std::size_t>(k)] = kDayNameTexts[static_cast<std::size_t>(k)];

  DrawFieldBox(kDaySchedulePlace, fillColour, boxHeight);
  WriteLabel(kDayScheduleLabel);
  DrawFieldBox(kSetNumberPlace, fillColour, boxHeight);
  WriteLabel(kSetNumberLabel);
  for (Int16 k = 1; k <= 7; ++k) {
    const FieldPlace place = DayOnPlace(k);
    DrawFieldBox(place, fillColour, boxHeight);
    MoveCursor(place.row, DayLabelColumn(k));
    WriteText(dayNames[static_cast<std::size_t>(k)]);
  }
  DrawFieldBox(kLastDayRunPlace, fillColour, boxHeight);
  WriteLabel(kLastDayRunLabel);

  DrawFieldBox(kIntervalSchedulePlace, fillColour, boxHeight);
  WriteLabel(kIntervalScheduleLabel);
  WriteLabel(kLastDateRunLabel);
  DrawFieldBox(kLastRunMonthPlace, fillColour, boxHeight);
  WriteInRow(kMonthDaySeparator);
  DrawFieldBox(kLastRunDayPlace, fillColour, boxHeight);
  WriteInRow(kDayYearSeparator);
  DrawFieldBox(kLastRunYearPlace, fillColour, boxHeight);
  WriteLabel(kIntervalLabel);
  DrawFieldBox(kIntervalDaysPlace, fillColour, boxHeight);
  WriteInRow(kIntervalUnit);

  WriteLabel(kMessageLabel, true);
  for (Int16 i = 1; i <= 3; ++i) DrawFieldBox(MessagePlace(i), fillColour, boxHeight);
  WriteLabel(kPathLabel, true);
  DrawFieldBox(kPathPlace, fillColour, boxHeight);
}

// Keyboard style marks each button's hotkey: its first letter in the highlight colour.
void DrawButtons(const bool& keyboardStyle) {
  for (const ButtonPlace& button : kButtons) {
    DrawRaisedBox(button.row, kButtonColumn, kButtonWidth, kBoxHeight, kFormBackground);
    MoveCursor(button.row, kButtonColumn + 1);
    const std::string caption = button.caption;
    if (keyboardStyle) {
      SetColours(kHighlight);
      WriteText(caption.substr(0, 1));
      SetColours(kFormForeground);
      WriteText(caption.substr(1));
    } else {
      WriteText(caption);
    }
  }
}

}  // namespace plx
