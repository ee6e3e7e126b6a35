#include "control/control.h"
#include "screen/console_system.h"

namespace plx {

void Pause(const float& seconds) {
  const double start = SecondsSinceMidnight();
  const double end = start + static_cast<double>(seconds);
  if (end > kSecondsPerDay) {
    // The rest of today first, then the part of the wait that falls after midnight.
    while (SecondsSinceMidnight() >= start) WaitBriefly(end);
    while (SecondsSinceMidnight() < end - kSecondsPerDay) WaitBriefly(end);
    return;
  }
  // The clock's last reading of a day lies below 86400, so an end between it and 86400
  // is never reached: the clock starting again from 0 ends the wait as well.
  for (double now = SecondsSinceMidnight(); now < end && now >= start;
       now = SecondsSinceMidnight()) {
    WaitBriefly(end);
  }
}

}  // namespace plx
