// Fuzz target: the iCalendar reader from bytes to components, then an expansion of every event
// over a year. A rule that starts centuries before the window is a legal but long walk, so each
// event's walk is bounded per call, and so is the number of events expanded per input.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "base/CalendarDate.h"
#include "base/DefaultsStore.h"
#include "calendar/Calendar.h"
#include "calendar/CalendarStore.h"
#include "calendar/Event.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {
// A walk step costs a few microseconds under the fuzzer's instrumentation; these bounds keep an
// input well inside the one-second timeout however many long walks it holds.
constexpr std::int64_t kWalkStepsPerEvent = 10000;
constexpr std::int64_t kWalkStepsPerInput = 20000;
constexpr int kEventsPerInput = 64;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tw::fuzz::silenceLog();
  static tw::DefaultsStore defaults;  // in memory
  tw::Calendar calendar("fuzz", true, "", "Blue");
  calendar.setDefaultsStore(&defaults);
  auto components = tw::CalendarStore::scanText(tw::fuzz::bytes(data, size), calendar);
  if (!components) return 0;
  tw::CalendarStore::allocateRecurrenceIds(*components);
  const tw::TimeZone utc = tw::TimeZone::utc();
  const tw::CalendarDate from = tw::CalendarDate::fromFields(2026, 1, 1, 0, 0, 0, utc);
  const tw::CalendarDate to = tw::CalendarDate::fromFields(2027, 1, 1, 0, 0, 0, utc);
  int expanded = 0;
  std::int64_t budget = kWalkStepsPerInput;
  for (const auto& component : *components) {
    auto event = std::dynamic_pointer_cast<tw::Event>(component);
    if (!event) continue;
    if (++expanded > kEventsPerInput || budget < 1) break;
    event->setWalkStepLimit(static_cast<std::uint64_t>(std::min(kWalkStepsPerEvent, budget)));
    tw::OccurrenceList occurrences;
    event->getEventsBetween(from, to, occurrences);
    budget -= static_cast<std::int64_t>(event->walkSteps()) + 1;
    if (budget < 1) break;
    event->setWalkStepLimit(static_cast<std::uint64_t>(std::min(kWalkStepsPerEvent, budget)));
    tw::OccurrenceList special;
    event->getSpecialEventsBetween(from, to, special);
    budget -= static_cast<std::int64_t>(event->walkSteps()) + 1;
  }
  return 0;
}
