// TimerfdClockChangeWatch: the wall clock's jumps from the kernel (a timerfd that a setting of the
// clock or a resume from suspend cancels), on the GLib main loop.
#pragma once

#include "services/ClockChangeWatch.h"

namespace tw {

// A CLOCK_REALTIME timerfd armed for the far future with TFD_TIMER_CANCEL_ON_SET: the kernel
// cancels it whenever the wall clock is set and on every resume, and the watch arms it again.
// Without timerfd (not Linux, or refused) it never tells, and says so in one log line.
class TimerfdClockChangeWatch : public ClockChangeWatch {
 public:
  TimerfdClockChangeWatch();
  ~TimerfdClockChangeWatch() override;
  TimerfdClockChangeWatch(const TimerfdClockChangeWatch&) = delete;
  TimerfdClockChangeWatch& operator=(const TimerfdClockChangeWatch&) = delete;

  void setHandler(std::function<void()> handler) override { handler_ = std::move(handler); }

 private:
  bool arm();
  static int ready(int fd, unsigned condition, void* data);

  int fd_ = -1;
  unsigned source_ = 0;
  std::function<void()> handler_;
};

}  // namespace tw
