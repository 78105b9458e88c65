/*
 * Runs the commands that open the calendar, the manual, the web site and a mail, with a launcher
 * that records requests instead of starting programs. A command reads its setting from the
 * defaults, checks it and passes words or a link to the launcher; a refused setting or a failed
 * launch ends in a beep, or in an alert when a notice was supplied. Recorded launches and beeps
 * add up within a test, so the expected counts depend on the order of the calls.
 */
#include "shell/HousekeepingCommands.h"
#include "shell/OpenFailureNotice.h"

#include <gtest/gtest.h>

#include "base/DefaultsStore.h"
#include "base/Resources.h"
#include "headless/HeadlessWindowService.h"
#include "headless/RecordingLauncher.h"
#include "preferences/PreferenceKeys.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

using Words = std::vector<std::string>;

class HousekeepingCommandsTest : public ::testing::Test {
 protected:
  DefaultsStore defaults;
  HeadlessWindowService windows{defaults};
  RecordingLauncher launcher;
  // Built without a notice, so failures here only beep.
  HousekeepingCommands commands{defaults, launcher, windows};
};

// The quotes group "interactive mode" into one word, and the words holding {uid} and {date} are
// dropped whole. The semicolon and the tilde arrive as plain arguments, because no shell
// interprets them.
TEST_F(HousekeepingCommandsTest, OpenCalendarRunsTheCommandWithoutAShellOrOpensTheDefaultProgram) {
  commands.openiCalAction();
  EXPECT_EQ(launcher.defaultApplications, Words{"text/calendar"});
  defaults.setString(kCalendarApplicationCommand,
                     "khal 'interactive mode' --show={uid} {date} ; rm -rf ~");
  commands.openiCalAction();
  ASSERT_EQ(launcher.ran.size(), 1u);
  EXPECT_EQ(launcher.ran[0], (Words{"khal", "interactive mode", ";", "rm", "-rf", "~"}));
  // An unbalanced quote runs nothing and beeps.
  defaults.setString(kCalendarApplicationCommand, "khal 'interactive");
  commands.openiCalAction();
  EXPECT_EQ(launcher.ran.size(), 1u);
  EXPECT_EQ(windows.beeps(), 1);
  launcher.succeeds = false;
  defaults.setString(kCalendarApplicationCommand, "");
  commands.openiCalAction();
  // One beep came from the unbalanced quote, the second from the launcher reporting failure.
  EXPECT_EQ(windows.beeps(), 2);
}

TEST_F(HousekeepingCommandsTest, ManualOpensInTheBrowserAndBeepsWhenItCannot) {
  std::string manual = HousekeepingCommands::manualPath(Resources::folder());
  ASSERT_FALSE(manual.empty()) << "the manual ships in the resources";
  commands.showManualAction();
  ASSERT_EQ(launcher.opened.size(), 1u);
  EXPECT_EQ(launcher.opened[0].rfind("file:///", 0), 0u);
  // 18 is the length of the expected ending.
  EXPECT_EQ(launcher.opened[0].substr(launcher.opened[0].size() - 18), "/manual/index.html");
  launcher.succeeds = false;
  commands.showManualAction();
  EXPECT_EQ(windows.beeps(), 1);
  test::TempDir empty;
  // A folder without the manual yields an empty path.
  EXPECT_EQ(HousekeepingCommands::manualPath(empty.path()), "");
}

// With the failure notice, what cannot be opened is said in an alert, once a session for each
// kind, then with a beep.
TEST_F(HousekeepingCommandsTest, WhatCannotBeOpenedIsSaidOnceASessionInAnAlert) {
  OpenFailureNotice notice(windows);
  HousekeepingCommands told(defaults, launcher, windows, &notice);
  launcher.succeeds = false;
  told.showManualAction();
  told.showManualAction();
  told.openiCalAction();
  // The first manual failure raises an alert and the second only beeps; the calendar is another
  // kind and gets its own alert, making two alerts and one beep.
  ASSERT_EQ(windows.alerts.shown.size(), 2u);
  EXPECT_EQ(windows.alerts.shown[0].title, "The manual cannot be opened");
  EXPECT_NE(windows.alerts.shown[0].message.find("No web browser"), std::string::npos);
  EXPECT_EQ(windows.alerts.shown[1].title, "No calendar program");
  EXPECT_EQ(windows.beeps(), 1) << "the second failure of a kind";
  // Another kind, the items' double click, has its own first time.
  notice.tell(OpenFailureNotice::kItem, "Nothing to show the item with", "why");
  EXPECT_EQ(windows.alerts.shown.size(), 3u);
}

TEST_F(HousekeepingCommandsTest, WebSiteAndMailTakeOnlyWhatTheyAreFor) {
  commands.goToWebSiteAction();
  commands.emailDeveloperAction();
  EXPECT_TRUE(launcher.opened.empty());  // no address: nothing
  defaults.setString(kWebSiteAddress, "https://tidewell.example/");
  defaults.setString(kDeveloperMailAddress, "dev+tide@tidewell.example");
  commands.goToWebSiteAction();
  commands.emailDeveloperAction();
  EXPECT_EQ(launcher.opened,
            (Words{"https://tidewell.example/",
                   "mailto:dev+tide@tidewell.example?subject=Tidewell%20Message"}));
  // Refused in turn are two other schemes, a space in the address and a missing host. The scheme's
  // letter case does not matter, as the next check shows.
  for (const char* address :
       {"file:///etc/passwd", "javascript:alert(1)", "https://a b", "http://"})
    EXPECT_FALSE(HousekeepingCommands::isWebAddress(address)) << address;
  EXPECT_TRUE(HousekeepingCommands::isWebAddress("HTTP://example.org"));
  // An address needs exactly one @ with text on both sides. ? and & are refused because they could
  // add fields to the link.
  for (const char* address : {"a@b?cc=x@y", "a@b&body=x", "nobody", "a@b@c", "@b", "a@"})
    EXPECT_EQ(HousekeepingCommands::mailLink(address), "") << address;
  // A percent sign is escaped to %25, so it cannot be read as the start of an escape.
  EXPECT_EQ(HousekeepingCommands::mailLink("j%o@x.org"),
            "mailto:j%25o@x.org?subject=Tidewell%20Message");
  defaults.setString(kWebSiteAddress, "file:///etc/passwd");
  commands.goToWebSiteAction();
  EXPECT_EQ(launcher.opened.size(), 2u);
  // The only beep is for the refused file address, so the two calls without an address at the
  // start were silent.
  EXPECT_EQ(windows.beeps(), 1);
}

}  // namespace
}  // namespace tw
