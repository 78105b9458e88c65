/*
 * Groups a live change's writes: the first step schedules a flush, later steps share it until it
 * runs, and finish, also called on destruction, cancels it and ends the deferral.
 */
#include "preferences_window/LiveWriteLimiter.h"

#include "base/DefaultsStore.h"

namespace tw {

LiveWriteLimiter::~LiveWriteLimiter() {
  finish();
}

void LiveWriteLimiter::step() {
  store_.setDefersWrites(true);
  if (flushPending_) return;
  flushPending_ = true;
  RunLoop::Global().performAfterDelay(this, kFlush, kInterval, [this] { flush(); });
}

void LiveWriteLimiter::flush() {
  flushPending_ = false;
  store_.synchronize();
}

void LiveWriteLimiter::finish() {
  if (flushPending_) RunLoop::Global().cancelPerform(this, kFlush);
  flushPending_ = false;
  store_.setDefersWrites(false);
}

}  // namespace tw
