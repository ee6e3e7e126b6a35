/*
 * Reads the real-time clock afresh on each call and breaks it down to local time, from which come
 * the seconds since midnight and the date text.
 */
#include "platform/console/system_clock.h"

#include <cstdio>
#include <ctime>

namespace plx {

namespace {

struct LocalNow {
  std::tm calendar{};
  long nanoseconds = 0;
};

LocalNow Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  LocalNow local;
  localtime_r(&now.tv_sec, &local.calendar);
  local.nanoseconds = now.tv_nsec;
  return local;
}

}  // namespace

double SystemSecondsSinceMidnight() {
  const LocalNow now = Now();
  // Wall-clock time, not time elapsed: 01:00:00 gives 3600 even on a day the clocks change.
  const int whole = now.calendar.tm_hour * 3600 + now.calendar.tm_min * 60 + now.calendar.tm_sec;
  // A leap second (tm_sec 60) must not reach 86400.
  const double seconds = whole + static_cast<double>(now.nanoseconds) / 1e9;
  return seconds < 86400.0 ? seconds : 86399.999;
}

std::string SystemDate() {
  const LocalNow now = Now();
  char text[40];
  // tm_mon counts from 0 and tm_year from 1900.
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", now.calendar.tm_mon + 1, now.calendar.tm_mday,
                now.calendar.tm_year + 1900);
  return text;
}

}  // namespace plx
