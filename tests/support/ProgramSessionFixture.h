// ProgramSessionFixture: a test that runs the real program in an X session of its own (Xvfb,
// openbox, a D-Bus session bus), with a home, configuration folder and probe of its own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TidewellProcess.h"
#include "tests/support/X11Probe.h"
#include "tests/support/XTestSession.h"

namespace tw::test {

// Where the window stands in the stacking order, bottom first (-1: not in it).
inline int stackIndex(const std::vector<XWindow>& stacking, XWindow window) {
  auto found = std::find(stacking.begin(), stacking.end(), window);
  return found == stacking.end() ? -1 : static_cast<int>(found - stacking.begin());
}

class ProgramSessionFixture : public ::testing::Test {
 protected:
  // `environment` changes this process's environment (none: unset) before the session starts,
  // and for as long as the test runs.
  explicit ProgramSessionFixture(const ChildProcess::Environment& environment = {},
                                 int width = 1280, int height = 800)
      : home_("HOME", temp.file("home")),
        config_("XDG_CONFIG_HOME", temp.file("config")),
        environment_(scoped(environment)),
        session(width, height),
        probe(session.display()),
        tidewell(session, temp.file("tidewell")) {}

  void SetUp() override { ASSERT_TRUE(session.ok()) << session.error(); }

  // The whole screen into $TIDEWELL_SCREENSHOTS/<name>.png when that folder is set.
  void screenshot(const std::string& name) {
    const char* folder = std::getenv("TIDEWELL_SCREENSHOTS");
    if (!folder || !*folder) return;
    std::filesystem::create_directories(folder);
    probe.sync();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let it paint
    probe.screenshot(std::string(folder) + "/" + name + ".png");
  }

  TempDir temp;
  ScopedEnv home_;
  ScopedEnv config_;

 private:
  static std::vector<std::unique_ptr<ScopedEnv>> scoped(const ChildProcess::Environment& changes) {
    std::vector<std::unique_ptr<ScopedEnv>> guards;
    for (const auto& [name, value] : changes)
      guards.push_back(std::make_unique<ScopedEnv>(name, value));
    return guards;
  }
  std::vector<std::unique_ptr<ScopedEnv>> environment_;

 protected:
  XTestSession session;
  X11Probe probe;
  TidewellProcess tidewell;
};

}  // namespace tw::test
