/*
 * Converts between month, day and year, a count of days and text by way of std::chrono.
 * ReadDateText checks the shape, then IsRealDate, and only then calls DayNumberOf, which checks
 * nothing itself.
 */
#include "platform/console/calendar.h"

#include <chrono>
#include <cstdio>

#include "platform/console/options.h"

namespace plx {

namespace {

namespace chrono = std::chrono;

chrono::year_month_day CalendarDate(const int& month, const int& day, const int& year) {
  return {chrono::year{year}, chrono::month{static_cast<unsigned>(month)},
          chrono::day{static_cast<unsigned>(day)}};
}

chrono::sys_days Day(const DayNumber& day) {
  return chrono::sys_days{chrono::days{day}};
}

}  // namespace

bool IsRealDate(const int& month, const int& day, const int& year) {
  // The ranges come first because chrono's month and day hold only small unsigned values: a month
  // of 257 could wrap to 1 and pass ok(), which then settles the month's length and leap years.
  if (year < 1 || year > 32767 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  return CalendarDate(month, day, year).ok();
}

DayNumber DayNumberOf(const int& month, const int& day, const int& year) {
  return static_cast<DayNumber>(
      chrono::sys_days{CalendarDate(month, day, year)}.time_since_epoch().count());
}

int WeekdayOf(const DayNumber& day) {
  // Day 0, 01-01-1970, was a Thursday: c_encoding gives 4, the result is 5.
  return static_cast<int>(chrono::weekday{Day(day)}.c_encoding()) + 1;  // c_encoding: Sunday 0
}

std::string DateText(const DayNumber& day) {
  const chrono::year_month_day date{Day(day)};
  char text[24];
  std::snprintf(text, sizeof text, "%02u-%02u-%04d", static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(date.year()));
  return text;
}

bool ReadDateText(const std::string& text, DayNumber& day) {
  if (text.size() != 10 || text[2] != '-' || text[5] != '-') return false;
  const std::string month = text.substr(0, 2);
  const std::string dayOfMonth = text.substr(3, 2);
  const std::string year = text.substr(6, 4);
  // Tested before stoi, which would accept a sign or a leading blank and throws when it finds no
  // number.
  if (!AllDigits(month) || !AllDigits(dayOfMonth) || !AllDigits(year)) return false;
  const int m = std::stoi(month);
  const int d = std::stoi(dayOfMonth);
  const int y = std::stoi(year);
  if (!IsRealDate(m, d, y)) return false;
  day = DayNumberOf(m, d, y);
  return true;
}

}  // namespace plx
