// ShellTestSupport: a fresh home, virtual time, defaults and headless windows for the shell's
// logic.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/DefaultsStore.h"
#include "headless/HeadlessWindowService.h"
#include "headless/VirtualTime.h"
#include "model/CalloutQueue.h"
#include "preferences/Preferences.h"
#include "shell/WindowModeState.h"
#include "tests/support/TestEnvironment.h"

namespace tw::test {

// The small vdir store of tests/fixtures/daily: one calendar ("daily", colour #3465A4) with two
// daily events that never end.
inline std::string shellStore() {
  return std::string(TIDEWELL_FIXTURES) + "/daily";
}

class ShellLogicTest : public ::testing::Test {
 protected:
  ShellLogicTest()
      : home_("HOME", home.path()),
        config_("XDG_CONFIG_HOME", home.file("config")),
        defaults(home.file("config/tidewell/preferences.plist")),
        preferences(defaults),
        windows(defaults) {
    CalloutQueue::resetForTesting();
    WindowModeState::Global().reset();
  }
  ~ShellLogicTest() override {
    CalloutQueue::resetForTesting();
    WindowModeState::Global().reset();
  }

  // What the preferences file on disk holds under the key (none when it is not stored).
  PlistValue storedOnDisk(std::string_view key) const {
    auto file = readPropertyListFile(defaults.path());
    return file ? (*file)[key] : PlistValue();
  }

  TempDir home;
  ScopedEnv home_;
  ScopedEnv config_;
  VirtualTime time;
  DefaultsStore defaults;
  Preferences preferences;
  HeadlessWindowService windows;
};

}  // namespace tw::test
