/*
 * Turns SIGINT and SIGTERM into an orderly end of a run loop. The constructor blocks both and
 * starts a thread that waits for them, notes the number and quits the loop; the destructor wakes
 * and joins that thread, then puts the earlier signal settings back.
 */
#include "cli/QuitOnSignal.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <exception>
#include <thread>

#include "base/RunLoop.h"

namespace tw {

struct QuitOnSignal::State {
  RunLoop* loop;
  sigset_t signals;
  sigset_t previousMask;
  void (*previousPipeHandler)(int);
  std::atomic<int> received{0};
  std::atomic<bool> ending{false};
  std::thread thread;
};

QuitOnSignal::QuitOnSignal(RunLoop& loop) : state_(new State{}) {
  state_->loop = &loop;
  sigemptyset(&state_->signals);
  sigaddset(&state_->signals, SIGINT);
  sigaddset(&state_->signals, SIGTERM);
  // Must come before the thread starts: it inherits this mask, and sigwait needs the signals
  // blocked.
  pthread_sigmask(SIG_BLOCK, &state_->signals, &state_->previousMask);
  state_->previousPipeHandler = ::signal(SIGPIPE, SIG_IGN);
  State* state = state_;
  try {
    state_->thread = std::thread([state] {
      for (;;) {
        int signal = 0;
        if (sigwait(&state->signals, &signal) != 0) continue;
        if (state->ending) return;
        state->received = signal;
        state->loop->quit();
      }
    });
  } catch (const std::exception&) {
    // No thread to take the signals: let them end the process as they would by default.
    pthread_sigmask(SIG_SETMASK, &state_->previousMask, nullptr);
  }
}

QuitOnSignal::~QuitOnSignal() {
  // Set before the SIGTERM below is sent, so the thread takes it as a wake-up and returns without
  // recording it or quitting the loop.
  state_->ending = true;
  if (state_->thread.joinable()) {
    pthread_kill(state_->thread.native_handle(), SIGTERM);
    state_->thread.join();
  }
  ::signal(SIGPIPE, state_->previousPipeHandler);
  pthread_sigmask(SIG_SETMASK, &state_->previousMask, nullptr);
  delete state_;
}

int QuitOnSignal::received() const {
  return state_->received;
}

}  // namespace tw
