/*
 * Settles a pool's thread count at construction and shares each batch out through one counter on
 * the caller's stack. forEach starts its helpers, works beside them and joins them before it
 * returns, so the references they hold stay valid. A job must not throw, since an exception
 * leaving a thread's function ends the process.
 */
#include "base/WorkerPool.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace tw {

WorkerPool::WorkerPool(unsigned threads) : threads_(threads ? threads : defaultThreads()) {}

unsigned WorkerPool::defaultThreads() {
  if (const char* text = std::getenv("TIDEWELL_THREADS"); text && *text) {
    char* end = nullptr;
    unsigned long wanted = std::strtoul(text, &end, 10);
    if (end && *end == '\0' && wanted >= 1) return static_cast<unsigned>(std::min(wanted, 256ul));
  }
  unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency() may answer 0 when the count is unknown; the clamp turns that into 1.
  return std::clamp(cores, 1u, kMaxThreads);
}

void WorkerPool::yieldToForeground() {
  // On Linux the nice value belongs to the thread, and threads started later inherit it.
  const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
  int current = ::getpriority(PRIO_PROCESS, thread);
  if (current < 10) ::setpriority(PRIO_PROCESS, thread, 10);
}

void WorkerPool::forEach(std::size_t count, const std::function<void(std::size_t index)>& job,
                         std::size_t jobsPerThread) const {
  if (count == 0) return;
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t index; (index = next.fetch_add(1, std::memory_order_relaxed)) < count;)
      job(index);
  };
  // Rounds up: 10 jobs at 4 per thread want 3 threads, hence 2 helpers. With count at least 1,
  // wanted is too, so the subtraction cannot wrap.
  const std::size_t wanted = (count + std::max<std::size_t>(jobsPerThread, 1) - 1) /
                             std::max<std::size_t>(jobsPerThread, 1);
  const std::size_t helpers = std::min<std::size_t>(threads_, wanted) - 1;
  std::vector<std::thread> threads;
  threads.reserve(helpers);
  for (std::size_t i = 0; i < helpers; ++i) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // the threads started so far and the calling thread share the rest
    }
  }
  work();
  for (std::thread& thread : threads) thread.join();
}

}  // namespace tw
