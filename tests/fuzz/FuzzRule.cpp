// Fuzz target: the recurrence-rule reader alone.
#include "calendar/iCalEvent.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tw::fuzz::silenceLog();
  tw::iCalEvent event;
  event.addProperty("RRULE:" + std::string(tw::fuzz::bytes(data, size)));
  return 0;
}
