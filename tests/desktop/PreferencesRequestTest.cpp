// `tidewell --preferences`: a second start asks the running program to open its one preferences
// window; closing it and asking again opens a fresh one.
#include <gtest/gtest.h>

#include "tests/support/TestEnvironment.h"
#include "tests/support/TidewellProcess.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/X11Probe.h"
#include "tests/support/XTestSession.h"

namespace tw::test {
namespace {

class PreferencesRequestTest : public ::testing::Test {
 protected:
  PreferencesRequestTest() : probe(session.display()), tidewell(session, temp.file("tidewell")) {}
  void SetUp() override { ASSERT_TRUE(session.ok()) << session.error(); }

  // The program's mapped windows titled "Tidewell Preferences".
  std::vector<XWindow> preferencesWindows() {
    std::vector<XWindow> found;
    for (XWindow window : probe.windowsOf(tidewell.process()->pid()))
      if (probe.isViewable(window) && probe.text(window, "_NET_WM_NAME") == "Tidewell Preferences")
        found.push_back(window);
    return found;
  }

  TempDir temp;
  XTestSession session;
  X11Probe probe;
  TidewellProcess tidewell;
};

TEST_F(PreferencesRequestTest, ASecondStartOpensTheOneWindowAndClosingEndsIt) {
  tidewell.start();
  ASSERT_NE(tidewell.waitForWindow(probe), 0u) << tidewell.output();
  EXPECT_TRUE(preferencesWindows().empty());
  ASSERT_EQ(tidewell.runToEnd({"--preferences"}), 0);
  ASSERT_TRUE(waitUntil([&] { return preferencesWindows().size() == 1; }, 10)) << tidewell.output();
  XWindow first = preferencesWindows()[0];
  // Asked again: the same window, no second one.
  ASSERT_EQ(tidewell.runToEnd({"--preferences"}), 0);
  EXPECT_FALSE(waitUntil([&] { return preferencesWindows().size() != 1; }, 1));
  EXPECT_EQ(preferencesWindows()[0], first);
  probe.requestClose(first);
  EXPECT_TRUE(waitUntil([&] { return preferencesWindows().empty(); }, 10));
  ASSERT_EQ(tidewell.runToEnd({"--preferences"}), 0);
  EXPECT_TRUE(waitUntil([&] { return preferencesWindows().size() == 1; }, 10));
  EXPECT_EQ(tidewell.stop(), 0);
}

}  // namespace
}  // namespace tw::test
