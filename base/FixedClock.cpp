/*
 * Answers each time query with the stored instant, split by ClockSource.
 */
#include "base/FixedClock.h"

namespace tw {

bool FixedClock::timeOfDay(long long& seconds, long long& microseconds) {
  return ClockSource::splitInstant(instant_, seconds, microseconds);
}

}  // namespace tw
