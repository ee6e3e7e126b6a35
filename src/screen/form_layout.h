// Where everything stands on the form: the one table of field positions, used by the
// form, the parameter-set display, the check boxes, the loops and the editors alike.
#pragma once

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

// The four buttons: a raised box at (row, 70), 7 cells wide, caption from column 71.
inline constexpr int kButtonColumn = 70;
inline constexpr int kButtonWidth = 7;
inline constexpr int kSaveButtonRow = 8;
inline constexpr int kNextButtonRow = 10;
inline constexpr int kBackButtonRow = 12;
inline constexpr int kClearButtonRow = 14;

// Colours of the form.
inline constexpr int kEdgeDark = 8;
inline constexpr int kEdgeLight = 15;
inline constexpr int kHighlight = 15;  // focus markers, hotkey letters, the field mark
inline constexpr int kEraseMark = 0;   // colour 0 shows as the background

}  // namespace plx
