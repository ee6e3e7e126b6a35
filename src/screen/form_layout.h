// Where everything stands on the form: the one table of field positions, used by the
// form, the parameter-set display, the check boxes, the loops and the editors alike.
#pragma once

#include <array>

namespace plx {

// A field: the cell of its first value character, and its sunken box (row is shared).
struct FieldPlace {
  int row;
  int column;     // first value cell; for a check box the cell of the check mark
  int boxColumn;  // first cell of the box; for a check box the left focus marker's cell
  int boxWidth;   // in cells
};

inline constexpr FieldPlace kSetNumberPlace{2, 75, 75, 3};
inline constexpr FieldPlace kDaySchedulePlace{2, 5, 4, 3};
inline constexpr FieldPlace kLastDayRunPlace{6, 22, 22, 3};
inline constexpr FieldPlace kIntervalSchedulePlace{9, 5, 4, 3};
inline constexpr FieldPlace kLastRunMonthPlace{11, 23, 23, 2};
inline constexpr FieldPlace kLastRunDayPlace{11, 28, 28, 2};
inline constexpr FieldPlace kLastRunYearPlace{11, 33, 33, 4};
inline constexpr FieldPlace kIntervalDaysPlace{13, 18, 18, 3};  // digits end in column 20
inline constexpr FieldPlace kPathPlace{24, 1, 1, 80};

// Day check boxes, k = 1 (Sunday) ... 7 (Saturday).
constexpr FieldPlace DayOnPlace(int k) {
  return {4, 9 + 10 * (k - 1), 8 + 10 * (k - 1), 3};
}

// Message lines, i = 1 ... 3.
constexpr FieldPlace MessagePlace(int i) {
  return {15 + 2 * i, 1, 1, 80};
}

// The form's fixed texts and the cell each starts in. Day labels follow their check boxes.
struct LabelPlace {
  int row;
  int column;
  const char* text;
};

inline constexpr LabelPlace kDayScheduleLabel{2, 8, "Day of Week Schedule"};
inline constexpr LabelPlace kSetNumberLabel{2, 60, "Parameter Set:"};
inline constexpr LabelPlace kLastDayRunLabel{6, 8, "Last Day Run:"};
inline constexpr LabelPlace kIntervalScheduleLabel{9, 8, "Interval Schedule"};
inline constexpr LabelPlace kLastDateRunLabel{11, 8, "Last Date Run:"};
inline constexpr LabelPlace kIntervalLabel{13, 8, "Interval:"};
inline constexpr LabelPlace kMessageLabel{16, 2, "Message"};  // the line is ended after it
inline constexpr LabelPlace kPathLabel{23, 2, "Path"};        // the line is ended after it

// Texts written in the row the cursor is already on: the date's separators and the unit
// after the interval.
struct ColumnLabel {
  int column;
  const char* text;
};

inline constexpr ColumnLabel kMonthDaySeparator{26, "-"};
inline constexpr ColumnLabel kDayYearSeparator{31, "-"};
inline constexpr ColumnLabel kIntervalUnit{22, "days"};

// The label of day k, on the row of its check box.
constexpr int DayLabelColumn(int k) {
  return 12 + 10 * (k - 1);
}

// The weekday names, [1] Sunday ... [7] Saturday: the day labels and the last day run.
inline constexpr std::array<const char*, 8> kDayNameTexts = {"",    "Sun", "Mon", "Tue",
                                                             "Wed", "Thu", "Fri", "Sat"};

// The four buttons: a raised box at (row, 70), 7 cells wide, caption from column 71.
inline constexpr int kButtonColumn = 70;
inline constexpr int kButtonWidth = 7;
inline constexpr int kSaveButtonRow = 8;
inline constexpr int kNextButtonRow = 10;
inline constexpr int kBackButtonRow = 12;
inline constexpr int kClearButtonRow = 14;

// A button's row and caption; keyboard style shows the first letter as its hotkey.
struct ButtonPlace {
  int row;
  const char* caption;
};

inline constexpr std::array<ButtonPlace, 4> kButtons = {{{kSaveButtonRow, "Save"},
                                                         {kNextButtonRow, "Next"},
                                                         {kBackButtonRow, "Back"},
                                                         {kClearButtonRow, "Clear"}}};

// Colours of the form, and the height of its boxes in pixels.
inline constexpr int kFormForeground = 1;
inline constexpr int kFormBackground = 7;
inline constexpr int kBoxHeight = 16;
inline constexpr int kEdgeDark = 8;
inline constexpr int kEdgeLight = 15;
inline constexpr int kHighlight = 15;  // focus markers, hotkey letters, the field mark
inline constexpr int kEraseMark = 0;   // colour 0 shows as the background

}  // namespace plx
