#include "tests/fuzz/FuzzTarget.h"

#include "platform/Log.h"

namespace tw::fuzz {

void silenceLog() {
  static bool done = false;
  if (done) return;
  done = true;
  Log::Global().setSink([](std::string_view) {});
}

}  // namespace tw::fuzz
