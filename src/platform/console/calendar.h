// The calendar: which dates are real, days as numbers, weekdays. Gregorian throughout (also
// before 1582), from year 1: a year 0 names no day. Weekdays are computed from the date,
// never taken from the locale.
#pragma once

#include <cstdint>
#include <string>

namespace plx {

// Days counted from 01-01-1970, negative before it. Wider than the system's 16-bit numbers on
// purpose: years 1 to 9999 span some 3.65 million days, and a 16-bit year plus a 16-bit
// interval stays far inside 32 bits, so no sum or difference of them can overflow.
using DayNumber = std::int32_t;

// Month 1 to 12, the day within its month (02-29 in leap years only, 02-30 never), year 1
// to 32767.
bool IsRealDate(const int& month, const int& day, const int& year);
// The day number of a real date (for any other the result means nothing).
DayNumber DayNumberOf(const int& month, const int& day, const int& year);
// 1 Sunday ... 7 Saturday, the numbering of plx.cfg.
int WeekdayOf(const DayNumber& day);
// "mm-dd-yyyy"; a year past 9999 keeps all its digits.
std::string DateText(const DayNumber& day);
// A text "mm-dd-yyyy" of a real date, exactly so (two, two and four digits): true, with its
// day number in `day`; otherwise false and `day` unchanged.
bool ReadDateText(const std::string& text, DayNumber& day);

}  // namespace plx
