/*
 * Polls on the monotonic clock and tests the condition before the deadline, so that even zero
 * seconds gives it one try.
 */
#include "tests/support/WaitUntil.h"

#include <chrono>
#include <thread>

namespace tw::test {

bool waitUntil(const std::function<bool()>& condition, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
}

}  // namespace tw::test
