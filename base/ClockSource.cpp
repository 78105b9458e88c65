/*
 * Turns a fractional instant into the whole seconds and microseconds a clock source reports.
 */
#include "base/ClockSource.h"

#include <cerrno>
#include <cmath>

namespace tw {

bool ClockSource::splitInstant(double instant, long long& seconds, long long& microseconds) {
  if (!std::isfinite(instant) || std::fabs(instant) > 9.0e15) {
    errno = ERANGE;
    return false;
  }
  double whole = std::floor(instant);
  long long micros = std::llround((instant - whole) * 1e6);
  long long secs = static_cast<long long>(whole);
  // Rounding can fill the second: 5.9999999 gives 5 and 1000000, carried to 6 and 0.
  if (micros >= 1'000'000) {
    micros -= 1'000'000;
    ++secs;
  }
  seconds = secs;
  microseconds = micros;
  return true;
}

}  // namespace tw
