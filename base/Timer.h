// Timer: a platform timer the run loop fires, which its holder can move or stop.
#pragma once

namespace tw {

// A platform timer. Fire dates are seconds since 1970 on the shared clock (Clock::now()).
class Timer {
 public:
  virtual ~Timer() = default;
  virtual void invalidate() = 0;
  virtual bool isValid() const = 0;
  virtual double fireDate() const = 0;
  // Moves the next firing to the given date (earlier or later).
  virtual void setFireDate(double date) = 0;
};

}  // namespace tw
