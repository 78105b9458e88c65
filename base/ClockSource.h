// ClockSource: a source of the time of day, read through Clock.
#pragma once

namespace tw {

// A source of the time of day. The system clock in the program; a virtual clock in tests, a
// held or shifted one for the command line's --now.
class ClockSource {
 public:
  virtual ~ClockSource() = default;
  // Seconds and microseconds since 1970 UTC, as gettimeofday; false (errno set) on failure.
  virtual bool timeOfDay(long long& seconds, long long& microseconds) = 0;

  // Splits seconds since 1970 into whole seconds and microseconds (rounded to the nearest);
  // false (errno ERANGE) for an instant that is not finite or out of range.
  static bool splitInstant(double instant, long long& seconds, long long& microseconds);
};

}  // namespace tw
