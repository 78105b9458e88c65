// Fuzz target: a TZ value in the POSIX form, and the changes of the rule it gives over a few
// years either side of the present.
#include <cmath>
#include <cstdlib>

#include "base/TimeZonePosixRule.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto rule = tw::TimeZonePosixRule::parse(tw::fuzz::bytes(data, size));
  if (!rule) return 0;
  if (std::abs(rule->standardOffset()) > 7 * 86400 || std::abs(rule->daylightOffset()) > 7 * 86400)
    std::abort();
  if (!rule->hasDaylightTime()) return 0;
  for (int year : {1900, 1970, 2000, 2024, 2025, 2028, 2038, 2100, 9999}) {
    auto [start, end] = rule->changesIn(year);
    if (!std::isfinite(start) || !std::isfinite(end)) std::abort();
  }
  return 0;
}
