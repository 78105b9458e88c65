/*
 * Sends each reading of the present through one process-wide atomic pointer, in which null stands
 * for the system clock. Clock::now asks the source the pointer selects, while ShiftedClock reads
 * the system clock directly, so an installed shifted clock never ends up reading itself.
 */
#include "base/Clock.h"

#include <sys/time.h>

#include <atomic>

#include "base/ShiftedClock.h"

namespace tw {
namespace {

// The real time of day.
class SystemClock : public ClockSource {
 public:
  bool timeOfDay(long long& seconds, long long& microseconds) override {
    timeval value{};
    if (gettimeofday(&value, nullptr) != 0) return false;
    seconds = value.tv_sec;
    microseconds = value.tv_usec;
    return true;
  }
};

SystemClock& systemClock() {
  static SystemClock clock;
  return clock;
}

std::atomic<ClockSource*>& installedSource() {
  static std::atomic<ClockSource*> source{nullptr};
  return source;
}

}  // namespace

ClockSource& Clock::source() {
  ClockSource* installed = installedSource().load(std::memory_order_acquire);
  return installed ? *installed : systemClock();
}

void Clock::install(ClockSource* source) {
  // Release pairs with the acquire in source(), so a thread that sees the new pointer also sees
  // the object as it was built before installation.
  installedSource().store(source == &systemClock() ? nullptr : source, std::memory_order_release);
}

double Clock::now() {
  long long seconds = 0, microseconds = 0;
  if (!source().timeOfDay(seconds, microseconds)) return 0;
  return static_cast<double>(seconds) + static_cast<double>(microseconds) / 1e6;
}

// A shifted clock follows the system clock, which only this file reads.
ShiftedClock::ShiftedClock(double startInstant) {
  long long seconds = 0, microseconds = 0;
  double real = systemClock().timeOfDay(seconds, microseconds)
                    ? static_cast<double>(seconds) + static_cast<double>(microseconds) / 1e6
                    : 0.0;
  // The shift is fixed once: a start of 1000 with the real clock at 400 gives 600, and ten real
  // seconds later the reading is 1010.
  shift_ = startInstant - real;
}

bool ShiftedClock::timeOfDay(long long& seconds, long long& microseconds) {
  long long realSeconds = 0, realMicros = 0;
  if (!systemClock().timeOfDay(realSeconds, realMicros)) return false;
  double real = static_cast<double>(realSeconds) + static_cast<double>(realMicros) / 1e6;
  return ClockSource::splitInstant(real + shift_, seconds, microseconds);
}

}  // namespace tw
