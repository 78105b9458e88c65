// WaitUntil: polls a condition until it holds or the time is up.
#pragma once

#include <functional>

namespace tw::test {

// Polls the condition every 25 ms until it holds or the time is up; answers whether it held.
bool waitUntil(const std::function<bool()>& condition, double seconds);

}  // namespace tw::test
