// QuitOnSignal: ends the main loop cleanly on SIGINT or SIGTERM (the --follow commands).
#pragma once

namespace tw {

class RunLoop;

// While alive, SIGINT and SIGTERM are blocked in every thread made after it and taken by a
// thread of its own, which quits the loop (RunLoop::quit may be called from any thread). SIGPIPE
// is ignored, so a closed pipe shows as a failed write. Make it before any other thread.
class QuitOnSignal {
 public:
  explicit QuitOnSignal(RunLoop& loop);
  ~QuitOnSignal();
  QuitOnSignal(const QuitOnSignal&) = delete;
  QuitOnSignal& operator=(const QuitOnSignal&) = delete;
  // The signal that ended the loop, or 0.
  int received() const;

 private:
  struct State;
  State* state_;  // shared with the signal thread, which ends before it
};

}  // namespace tw
