/*
 * Reads the clock in force for callers that want a plain number, turning a failed reading into a
 * log line and a zero.
 */
#include "base/Clocks.h"

#include <cerrno>
#include <cstring>

#include "base/Clock.h"
#include "base/Log.h"
#include "base/StringFormat.h"

namespace tw {
namespace {

bool readClock(long long& seconds, long long& microseconds) {
  // Cleared first so that a source failing without setting errno does not report an older error.
  errno = 0;
  if (Clock::source().timeOfDay(seconds, microseconds)) return true;
  // Copied before the message is built, since later calls may change errno.
  int error = errno;
  NSLog(formatString("gettimeofday returned -1: %s", {std::string(std::strerror(error))}));
  return false;
}

}  // namespace

std::int32_t currentSeconds() {
  long long seconds = 0, microseconds = 0;
  if (!readClock(seconds, microseconds)) return 0;
  return static_cast<std::int32_t>(seconds);
}

double currentTime() {
  long long seconds = 0, microseconds = 0;
  if (!readClock(seconds, microseconds)) return 0.0;
  return static_cast<double>(seconds) + static_cast<double>(microseconds) / 1e6;
}

}  // namespace tw
