// What the field editors have in common: the key classes, the cursor bar, erasing the
// last character over the bar, the field mark, and the small text conversions.
#pragma once

#include <string>

#include "platform/console/int16.h"
#include "screen/console_screen.h"

namespace plx {

bool IsDigitKey(const Int16& key);   // "0" to "9"
bool IsLetterKey(const Int16& key);  // "a" to "z" (callers lower-case first where asked)
bool IsFinishKey(const Int16& key);  // TAB or ENTER
bool IsEraseKey(const Int16& key);   // BACKSPACE, or an extended key, which acts the same

Int16 LowerCase(const Int16& key);  // A-Z become a-z, nothing else changes
Int16 UpperCase(const Int16& key);  // a-z become A-Z, nothing else changes

std::string KeyText(const Int16& key);        // the key as the one character it writes
Int16 NumericValue(const std::string& text);  // digits, perhaps after a minus; "" is 0

// Writes the bar at (row, column) and leaves the cursor on it.
void ShowBar(const Int16& row, const Int16& column);

// Writes the typed text at the cursor, the bar right behind it, and moves the cursor onto
// the bar, which stands in barColumn of the same row.
void WriteWithBar(const std::string& typed, const Int16& barColumn);

// Writes width blanks from (row, column); the cursor ends behind them.
void BlankField(const Int16& row, const Int16& column, const Int16& width);

// BACKSPACE over the bar: when the cursor stands right of the field's first cell, the
// last character goes from the text and the bar moves back one cell; otherwise nothing.
void EraseLastCharacter(const Int16& row, const Int16& column, std::string& text);

// The short line under the field's first cell: shown in the highlight colour, erased in
// colour 0, which shows as the background.
void ShowFieldMark(const Int16& row, const Int16& column);
void EraseFieldMark(const Int16& row, const Int16& column);

// One call of a digits editor (the interval, the year): where, the value, and the digits
// typed so far.
struct DigitEntry {
  const Int16& row;
  const Int16& column;
  Int16& value;
  std::string text;
};

// The keys of a digits editor, read until it accepts a value: a key that `finishes` tries
// to finish, a digit is typed, BACKSPACE or an extended key erases the last character;
// every other key does nothing.
template <typename Entry>
void ReadDigitEntry(Entry& entry, bool (*finishes)(const Int16& key), bool (*finish)(Entry&),
                    bool (*typeDigit)(Entry&, const Int16& key)) {
  for (;;) {
    const Int16 key = ReadKey();
    if (finishes(key)) {
      if (finish(entry)) return;
    } else if (IsDigitKey(key)) {
      if (typeDigit(entry, key)) return;
    } else if (IsEraseKey(key)) {
      EraseLastCharacter(entry.row, entry.column, entry.text);
    }
  }
}

}  // namespace plx
