/*
 * Detects clock jumps through a far-off real-time timer that the kernel cancels. The constructor
 * arms it and gives its descriptor to the GLib main loop, which calls ready() when there is
 * something to read; ready() arms it again and, after a jump, calls the handler.
 */
#include "backends/glib/TimerfdClockChangeWatch.h"

#include <glib-unix.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>

#include "base/Log.h"

namespace tw {

TimerfdClockChangeWatch::TimerfdClockChangeWatch() {
  fd_ = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
  if (fd_ < 0 || !arm()) {
    NSLog(std::string("Cannot watch the clock for jumps (") + std::strerror(errno) +
          "): after a suspend, reminders wait for their next planned time.");
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return;
  }
  source_ = g_unix_fd_add(fd_, G_IO_IN, reinterpret_cast<GUnixFDSourceFunc>(&ready), this);
}

TimerfdClockChangeWatch::~TimerfdClockChangeWatch() {
  // The source goes before the descriptor is closed, so the main loop never polls a closed one.
  if (source_) g_source_remove(source_);
  if (fd_ >= 0) ::close(fd_);
}

bool TimerfdClockChangeWatch::arm() {
  itimerspec far{};
  // A hundred years on: never reached while it waits.
  far.it_value.tv_sec = ::time(nullptr) + static_cast<time_t>(100) * 365 * 86'400;
  return ::timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &far, nullptr) == 0;
}

int TimerfdClockChangeWatch::ready(int fd, unsigned, void* data) {
  auto* watch = static_cast<TimerfdClockChangeWatch*>(data);
  std::uint64_t expirations = 0;
  const ssize_t n = ::read(fd, &expirations, sizeof expirations);
  // A cancelled timer reads ECANCELED: the clock jumped. Arm again either way.
  const bool jumped = n < 0 && errno == ECANCELED;
  // Armed before the handler runs, so a jump during the handler is noticed too; errno was read
  // earlier because this call may change it.
  watch->arm();
  if (jumped && watch->handler_) watch->handler_();
  return G_SOURCE_CONTINUE;
}

}  // namespace tw
