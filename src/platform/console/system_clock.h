// The machine's own clock and calendar, for the displays that serve a person (terminal,
// window). The headless display keeps a virtual clock instead.
#pragma once

#include <string>

namespace plx {

double SystemSecondsSinceMidnight();  // local time, 0 <= t < 86400
std::string SystemDate();             // today in local time as "mm-dd-yyyy"
void SleepBriefly();                  // a few milliseconds, between readings of a timed wait

}  // namespace plx
