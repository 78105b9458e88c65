// WorkerPool: runs the independent jobs of one batch on worker threads and waits for them all.
#pragma once

#include <cstddef>
#include <functional>

namespace tw {

// A batch of jobs numbered 0..count-1 runs on up to threads() threads, the calling thread being
// one of them; forEach returns when every job has run. Jobs take the next number from a shared
// counter, so a slow job holds up no other. Threads live for one batch only: an idle pool holds
// none, and nothing outlives the call. When no thread can be started the calling thread runs
// every job itself.
class WorkerPool {
 public:
  // The most threads a pool uses unless told otherwise.
  static constexpr unsigned kMaxThreads = 16;

  // threads 0: as many as the machine has cores, at most kMaxThreads, or the number that
  // TIDEWELL_THREADS gives (1 reads on the calling thread alone).
  explicit WorkerPool(unsigned threads = 0);

  unsigned threads() const { return threads_; }
  void forEach(std::size_t count, const std::function<void(std::size_t index)>& job) const;

  // The default thread count described above.
  static unsigned defaultThreads();

 private:
  unsigned threads_;
};

}  // namespace tw
