// The calendar: real dates, weekdays computed from the date alone, and day numbers that
// stay exact across the whole range a 16-bit year and interval reach.
#include "platform/console/calendar.h"

#include <gtest/gtest.h>

#include <string>

namespace plx {
namespace {

TEST(Calendar, RealDatesAndTheirWeekdays) {
  struct Case {
    int month, day, year;
    bool real;
    int weekday;  // 1 Sunday ... 7 Saturday, for a real date
  };
  const Case cases[] = {
      {1, 1, 1, true, 2},       {1, 1, 1970, true, 5},   {12, 22, 2026, true, 3},
      {2, 29, 2000, true, 3},   {2, 29, 2028, true, 3},  {12, 31, 9999, true, 6},
      {12, 31, 32767, true, 1}, {2, 29, 1900, false, 0}, {2, 29, 2027, false, 0},
      {2, 30, 2028, false, 0},  {4, 31, 2026, false, 0}, {1, 1, 0, false, 0},
      {0, 15, 1994, false, 0},  {3, 0, 1994, false, 0},  {13, 1, 2026, false, 0},
      {-3, 5, 1994, false, 0},  {3, 5, -5, false, 0},    {1, 1, 32768, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.month) + "-" + std::to_string(c.day) + "-" +
                 std::to_string(c.year));
    EXPECT_EQ(IsRealDate(c.month, c.day, c.year), c.real);
    if (c.real) {
      EXPECT_EQ(WeekdayOf(DayNumberOf(c.month, c.day, c.year)), c.weekday);
    }
  }
}

TEST(Calendar, DayNumbersCountEveryDayAndReadBack) {
  EXPECT_EQ(DayNumberOf(1, 1, 1970), 0);
  EXPECT_EQ(DayNumberOf(1, 1, 2001) - DayNumberOf(1, 1, 2000), 366);
  EXPECT_EQ(DayNumberOf(1, 1, 2101) - DayNumberOf(1, 1, 2100), 365);
  // Past 16 bits, both ways, without a wrap.
  EXPECT_EQ(DayNumberOf(12, 31, 9999) - DayNumberOf(1, 1, 1), 3652058);
  EXPECT_EQ(DateText(DayNumberOf(12, 31, 9999) + 1), "01-01-10000");
  EXPECT_EQ(DateText(DayNumberOf(1, 1, 1)), "01-01-0001");
  DayNumber day = -1;
  EXPECT_TRUE(ReadDateText("02-29-2028", day));
  EXPECT_EQ(DateText(day), "02-29-2028");
  for (const char* wrong : {"2-29-2028", "02-29-28", "02/29/2028", "02-30-2028", "00-01-2026",
                            "01-01-0000", "+1-01-2026", "01-01-2026 ", ""}) {
    day = 7;
    EXPECT_FALSE(ReadDateText(wrong, day)) << wrong;
    EXPECT_EQ(day, 7) << wrong;
  }
}

}  // namespace
}  // namespace plx
