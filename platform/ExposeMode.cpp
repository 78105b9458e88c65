/*
 * Global() falls back to one shared inert mode while the installed pointer is null, so callers
 * need no null check.
 */
#include "platform/ExposeMode.h"

namespace tw {
namespace {

class NeverInExposeMode : public ExposeMode {
 public:
  bool isInExposeMode() const override { return false; }
  void closeHotkeyWindow() override {}
};

NeverInExposeMode& never() {
  static NeverInExposeMode mode;
  return mode;
}

ExposeMode*& installed() {
  static ExposeMode* mode = nullptr;
  return mode;
}

}  // namespace

ExposeMode& ExposeMode::Global() {
  ExposeMode* mode = installed();
  return mode ? *mode : never();
}

// Install nullptr before destroying the mode, or Global() would return a dangling reference.
void ExposeMode::install(ExposeMode* mode) {
  installed() = mode;
}

}  // namespace tw
