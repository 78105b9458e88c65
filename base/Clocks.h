// Clocks: the two readings of the present that every part shares, whole seconds and microseconds.
#pragma once

#include <cstdint>

namespace tw {

// Whole seconds since 1 January 1970 UTC from the shared clock (tw::Clock). On failure the line
// "gettimeofday returned -1: <the system's text for errno>" is logged and 0 is answered.
std::int32_t currentSeconds();

// Seconds since 1 January 1970 UTC with microseconds, from the same reading; on failure the same
// line is logged and 0.0 is answered.
double currentTime();

}  // namespace tw
