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
  // The most threads a pool uses unless told otherwise: the count with the best wall time whose
  // CPU time stays within 1.5 times one thread's. Measured on `tidewell list` over 10,000 files
  // (bench/peers --preset large) on 15 cores: 6 threads take 0.37 times one thread's wall time
  // for 1.4 times its CPU time; 8 gain 3% more wall time for 1.6 times the CPU, 10 nothing for
  // 2.2 times (the readers queue on the kernel's table of open files, and the parts that run on
  // one thread remain).
  static constexpr unsigned kMaxThreads = 6;

  // threads 0: as many as the machine has cores, at most kMaxThreads, or the number that
  // TIDEWELL_THREADS gives (1 reads on the calling thread alone).
  explicit WorkerPool(unsigned threads = 0);

  unsigned threads() const { return threads_; }
  // At most one thread per jobsPerThread jobs takes part, so that a small batch, which would
  // cost more to share out than to run, stays on the calling thread.
  void forEach(std::size_t count, const std::function<void(std::size_t index)>& job,
               std::size_t jobsPerThread = 1) const;

  // The default thread count described above.
  static unsigned defaultThreads();
  // Lowers the calling thread's scheduling priority (and that of the threads it starts from now
  // on), so that background work gives way to the main loop.
  static void yieldToForeground();

 private:
  unsigned threads_;
};

}  // namespace tw
