// The status item as a panel sees it on the session bus: its icon, its menu with the check marks
// of the window modes, and the modes switched from the menu.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "preferences/PreferenceKeys.h"
#include "tests/support/DbusMenuProbe.h"
#include "tests/support/ProgramSessionFixture.h"
#include "tests/support/StatusNotifierTestHost.h"
#include "tests/support/WaitUntil.h"

namespace tw::test {
namespace {

// Plays the panel's part against the running program: a test host on the session's own bus finds
// the status item, a menu probe reads and clicks its entries, and the X11 probe and the stored
// preferences show what each click did. In the first fixture the host has to be ready before the
// program starts; the second starts the program with no host and brings one up later. Since the
// program answers asynchronously, most checks poll up to a time limit.
class StatusItemTest : public ProgramSessionFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.ok()) << session.error();
    host = std::make_unique<StatusNotifierTestHost>(session.busAddress());
    ASSERT_TRUE(host->waitUntilReady(5));
  }

  // Starts the program and connects to its status item.
  std::unique_ptr<DbusMenuProbe> startAndConnect() {
    tidewell.start();
    StatusNotifierTestHost::Item item;
    // Null tells the caller that no item came within 10 seconds; each test asserts on it and
    // prints the program's output.
    if (!host->waitForItem(10, item)) return nullptr;
    auto menu = std::make_unique<DbusMenuProbe>(session.busAddress(), item);
    // The menu is exported once the item is up.
    waitUntil([&] { return !menu->entries().empty(); }, 5);
    return menu;
  }

  // The check marks of the three mode items, in menu order.
  static std::vector<int> ticks(const DbusMenuProbe& menu) {
    // Looked up by label, so the order here is fixed whatever the menu's own: {0, 1, 0} means that
    // just On the Desktop is ticked.
    return {menu.entry("Normal Window").toggleState, menu.entry("On the Desktop").toggleState,
            menu.entry("List View").toggleState};
  }

  // Held by pointer because it is made only after the session is known to be up, and the icon test
  // replaces it between rounds.
  std::unique_ptr<StatusNotifierTestHost> host;
};

TEST_F(StatusItemTest, MenuListsTheModesWithTheirMarksAndTheCommandsWhoseAddressesAreSet) {
  auto menu = startAndConnect();
  ASSERT_TRUE(menu) << tidewell.output();
  EXPECT_EQ(menu->itemProperty("IconName"), "tdw22");
  std::string themePath = menu->itemProperty("IconThemePath");
  // Just the last six characters are compared, so the folder holding the icons may lie anywhere.
  EXPECT_EQ(themePath.substr(themePath.size() - 6), "/icons") << themePath;

  // An empty label stands for a separator, and the other two fields of such a row are not read.
  struct Expected {
    const char* label;
    bool enabled;
    bool radio;
  };
  const Expected expected[] = {
      {"Normal Window", true, true},
      {"On the Desktop", true, true},
      {"List View", true, true},
      {"", false, false},
      {"Full-Screen View", true, false},
      {"", false, false},
      {"Preferences\xE2\x80\xA6", true, false},
      {"Open Calendar", true, false},
      {"", false, false},
      {"Tidewell Manual", true, false},
      {"", false, false},
      {"Quit Tidewell", true, false},
  };
  auto entries = menu->entries();
  // Must stop the test on a mismatch: the loop below indexes the table by the menu's entries and
  // would run past its end with a longer menu.
  ASSERT_EQ(entries.size(), std::size(expected));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    if (!*expected[i].label) {
      EXPECT_TRUE(entries[i].separator);
      continue;
    }
    EXPECT_EQ(entries[i].label, expected[i].label);
    EXPECT_EQ(entries[i].enabled, expected[i].enabled);
    // Compared as a truth value, so a command that wrongly became a radio item fails as well.
    EXPECT_EQ(entries[i].toggleType == "radio", expected[i].radio);
  }
  EXPECT_TRUE(waitUntil([&] { return ticks(*menu) == std::vector<int>{1, 0, 0}; }, 5));
}

TEST_F(StatusItemTest, ModesSwitchFromTheMenuAndQuitEndsTheProgram) {
  auto menu = startAndConnect();
  ASSERT_TRUE(menu) << tidewell.output();
  ASSERT_NE(tidewell.waitForWindow(probe), 0u);

  ASSERT_TRUE(menu->click("On the Desktop"));
  XWindow desktop = 0;
  EXPECT_TRUE(waitUntil(
      [&] {
        // Looked up afresh on each poll with a very short wait, so a window that replaces the
        // earlier one during the switch is found too.
        desktop = tidewell.waitForWindow(probe, 0.05);
        return desktop && probe.atomNames(desktop, "_NET_WM_WINDOW_TYPE") ==
                              std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DESKTOP"};
      },
      5));
  EXPECT_TRUE(waitUntil([&] { return ticks(*menu) == std::vector<int>{0, 1, 0}; }, 5));
  // Read once without polling: the mode has to be stored by the time the marks have moved.
  EXPECT_EQ(tidewell.preferences()->integerForKey(kFullScreenMode), 2);

  ASSERT_TRUE(menu->click("List View"));
  EXPECT_TRUE(waitUntil(
      [&] {
        XWindow list = tidewell.waitForWindow(probe, 0.05);
        return list && probe.text(list, "_NET_WM_NAME") == "Tidewell List";
      },
      5));
  EXPECT_TRUE(waitUntil([&] { return ticks(*menu) == std::vector<int>{0, 0, 1}; }, 5));

  // Choosing the ticked mode again brings its window forward and keeps the mark.
  ASSERT_TRUE(menu->click("List View"));
  // A fixed pause, because the expected marks are already there: a poll would succeed at once,
  // before the click could have had an effect.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(ticks(*menu), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(probe.windowsOf(tidewell.process()->pid()).size(), 1u);

  // Closing the list view by hand leaves the mode on; the menu opens it again.
  XWindow list = tidewell.waitForWindow(probe, 1);
  ASSERT_NE(list, 0u);
  probe.requestClose(list);
  EXPECT_TRUE(waitUntil([&] { return probe.windowsOf(tidewell.process()->pid()).empty(); }, 5));
  EXPECT_EQ(ticks(*menu), (std::vector<int>{0, 0, 1}));
  ASSERT_TRUE(menu->click("List View"));
  EXPECT_NE(tidewell.waitForWindow(probe, 5), 0u);

  ASSERT_TRUE(menu->click("Quit Tidewell"));
  // An empty result means the program is still running, so this fails on a timeout as well as on a
  // non-zero exit status.
  EXPECT_EQ(tidewell.process()->waitExit(5), std::optional<int>(0));
}

TEST_F(StatusItemTest, IconFollowsMenubarIconIndex) {
  // Index 7 is expected to give the same icon that the first test sees with no index set.
  for (auto [index, icon] : {std::pair{2, "tdw22Alt2"}, std::pair{7, "tdw22"}}) {
    SCOPED_TRACE(index);
    tidewell.preferences()->setInteger(kMenubarIconIndex, index);
    // Assignment alone would build the new host while the old one still existed; the reset ends
    // the old one first.
    host.reset();  // a fresh host, which knows no item yet
    host = std::make_unique<StatusNotifierTestHost>(session.busAddress());
    ASSERT_TRUE(host->waitUntilReady(5));
    auto menu = startAndConnect();
    ASSERT_TRUE(menu) << tidewell.output();
    EXPECT_EQ(menu->itemProperty("IconName"), icon);
    EXPECT_EQ(tidewell.stop(), 0);
  }
}

// A bar started after Tidewell: the icon registers late, and closing the window no longer quits.
class LateStatusHostTest : public ProgramSessionFixture {};

TEST_F(LateStatusHostTest, ABarStartedLaterKeepsTidewellRunningWhenTheWindowCloses) {
  tidewell.preferences()->setInteger(kFullScreenMode, 4);
  tidewell.start();
  // Waiting for this line proves that the program looked and found no host; a host made earlier
  // could be there in time for that first look.
  ASSERT_TRUE(waitUntil(
      [&] {
        return tidewell.output().find("No status-notifier host on the session bus") !=
               std::string::npos;
      },
      10))
      << tidewell.output();
  XWindow list = tidewell.waitForWindow(probe);
  ASSERT_NE(list, 0u) << tidewell.output();

  StatusNotifierTestHost host(session.busAddress());
  ASSERT_TRUE(host.waitUntilReady(5));
  StatusNotifierTestHost::Item item;
  ASSERT_TRUE(host.waitForItem(10, item)) << tidewell.output();
  // The window may be closed only after the program has noticed the host, as that is the state
  // under test.
  ASSERT_TRUE(waitUntil(
      [&] {
        return tidewell.output().find("A status-notifier host came on the session bus") !=
               std::string::npos;
      },
      5))
      << tidewell.output();

  probe.requestClose(list);
  EXPECT_TRUE(waitUntil([&] { return probe.windowsOf(tidewell.process()->pid()).empty(); }, 5));
  // Waits a full second for an exit that must not come; no status means that the program outlived
  // its window.
  EXPECT_FALSE(tidewell.process()->waitExit(1).has_value()) << "still running";
  EXPECT_EQ(tidewell.stop(), 0);
}

}  // namespace
}  // namespace tw::test
