// Fuzz target: the recurrence-rule reader alone.
#include "calendar/Event.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tw::fuzz::silenceLog();
  tw::Event event;
  event.addProperty("RRULE:" + std::string(tw::fuzz::bytes(data, size)));
  return 0;
}
