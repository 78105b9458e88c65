// LiveWriteLimiter: lets a control dragged live set its key at every step while the defaults
// file is written at most twice a second and once more at the release.
#pragma once

#include "base/RunLoop.h"

namespace tw {

class DefaultsStore;

class LiveWriteLimiter {
 public:
  static constexpr double kInterval = 0.5;
  static constexpr Selector kFlush = "flushLiveWrites";

  explicit LiveWriteLimiter(DefaultsStore& store) : store_(store) {}
  // Writes what is pending.
  ~LiveWriteLimiter();
  LiveWriteLimiter(const LiveWriteLimiter&) = delete;
  LiveWriteLimiter& operator=(const LiveWriteLimiter&) = delete;

  // Call before a step's write: the write stays in memory until the next flush, which comes at
  // most kInterval seconds later.
  void step();
  // Call after the last write of the change (the release): everything is written now.
  void finish();

 private:
  void flush();

  DefaultsStore& store_;
  bool flushPending_ = false;
};

}  // namespace tw
