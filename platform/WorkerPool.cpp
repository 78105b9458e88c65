/*
 * Runs a batch by letting the calling thread and short-lived helpers draw indexes from one atomic
 * counter until it reaches the count, then joining the helpers.
 */
#include "platform/WorkerPool.h"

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
    // The whole text must be a number of at least 1: "8" gives 8, "8x" falls through to the core
    // count, and "1000" is cut to 256.
    if (end && *end == '\0' && wanted >= 1) return static_cast<unsigned>(std::min(wanted, 256ul));
  }
  unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency() may answer 0; the clamp turns that into 1.
  return std::clamp(cores, 1u, kMaxThreads);
}

void WorkerPool::forEach(std::size_t count,
                         const std::function<void(std::size_t index)>& job) const {
  if (count == 0) return;
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t index; (index = next.fetch_add(1, std::memory_order_relaxed)) < count;)
      job(index);
  };
  // The calling thread takes one share, so 8 threads and 3 jobs start 2 helpers.
  const std::size_t helpers = std::min<std::size_t>(threads_, count) - 1;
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
