// Clock: the seam through which every reading of the present time passes.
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

class Clock {
 public:
  // The source in force (the system clock unless one was installed).
  static ClockSource& source();
  // Installs a source (not owned; nullptr restores the system clock).
  static void install(ClockSource* source);
  // Seconds since 1970 with microseconds, 0 on failure (not logged here).
  static double now();
};

// Held still at a moment (one-shot commands with --now).
class FixedClock : public ClockSource {
 public:
  explicit FixedClock(double instant) : instant_(instant) {}
  bool timeOfDay(long long& seconds, long long& microseconds) override;
  void set(double instant) { instant_ = instant; }

 private:
  double instant_;
};

// Runs on from a moment at the system clock's pace (--now with --follow).
class ShiftedClock : public ClockSource {
 public:
  explicit ShiftedClock(double startInstant);
  bool timeOfDay(long long& seconds, long long& microseconds) override;

 private:
  double shift_;
};

// Installs a source for the lifetime of the guard.
class ScopedClock {
 public:
  explicit ScopedClock(ClockSource& source) : previous_(&Clock::source()) {
    Clock::install(&source);
  }
  ~ScopedClock() { Clock::install(previous_); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  ClockSource* previous_;
};

}  // namespace tw
