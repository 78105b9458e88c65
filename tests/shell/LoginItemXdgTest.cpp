/*
 * Checks that LoginItemXdg keeps the autostart folder in step with the kStartsAtLogin setting. The
 * fixture gives an item a folder inside a temporary directory; its tests put desktop entries
 * there, switch the setting and look at the file names, texts and log lines that come of it. The
 * folder changes only when checkStartupItem() runs, so set() calls it right after storing the
 * value. Two plain tests check the entry's text and the default folder without a fixture.
 */
#include "shell/LoginItemXdg.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/DefaultsStore.h"
#include "base/FileSystem.h"
#include "base/LogCapture.h"
#include "preferences/PreferenceKeys.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

class LoginItemXdgTest : public ::testing::Test {
 protected:
  std::string folder() const { return dir.file("config/autostart"); }
  std::string own() const { return folder() + "/org.tidewell.Tidewell.desktop"; }
  void write(const std::string& name, const std::string& text) {
    dir.write("config/autostart/" + name, text);
  }
  std::vector<std::string> names() const { return FileSystem::listDirectory(folder()); }
  void set(bool on) {
    defaults.setBool(kStartsAtLogin, on);
    item.checkStartupItem();
  }

  test::TempDir dir;
  DefaultsStore defaults;
  // Stays below dir and defaults: members are built in the order they are declared, and this
  // initialiser reads dir through folder(). The space in the program path makes the Exec line need
  // quotes.
  LoginItemXdg item{defaults, folder(), "/opt/tide well/bin/tidewell"};
};

TEST_F(LoginItemXdgTest, AddedAndRemovedWithTheSetting) {
  set(false);
  EXPECT_FALSE(FileSystem::exists(folder()));  // nothing made while off
  set(true);
  ASSERT_EQ(names(), (std::vector<std::string>{"org.tidewell.Tidewell.desktop"}));
  std::string text = FileSystem::readFile(own()).value_or("");
  EXPECT_NE(text.find("[Desktop Entry]\nType=Application\n"), std::string::npos);
  EXPECT_NE(text.find("\nExec=\"/opt/tide well/bin/tidewell\"\n"), std::string::npos) << text;
  EXPECT_TRUE(item.isPresent());
  set(true);  // already there: nothing changes
  EXPECT_EQ(FileSystem::readFile(own()), text);
  set(false);
  EXPECT_TRUE(names().empty());
  EXPECT_FALSE(item.isPresent());
}

TEST_F(LoginItemXdgTest, AnEntryOfTheUsersOwnCountsAndIsNeverTouched) {
  const std::string mine =
      "[Desktop Entry]\nType=Application\nName=My calendar\nExec=/usr/local/bin/tidewell --store "
      "~/cal\n";
  write("my-tidewell.desktop", mine);
  // A program name that merely begins with "tidewell" must not count. The last step shows it:
  // Tidewell's own entry is added while this one is still there.
  write("other.desktop", "[Desktop Entry]\nExec=/usr/bin/tidewellish\n");
  set(true);
  EXPECT_EQ(names(), (std::vector<std::string>{"my-tidewell.desktop", "other.desktop"}));
  LogCapture log;
  set(false);
  EXPECT_EQ(FileSystem::readFile(folder() + "/my-tidewell.desktop"), mine);
  EXPECT_EQ(log.lines().size(), 1u);
  // Hidden=true switches an entry off: it does not count, and Tidewell's own is added.
  write("my-tidewell.desktop", mine + "Hidden=true\n");
  set(true);
  EXPECT_TRUE(FileSystem::exists(own()));
  EXPECT_EQ(FileSystem::readFile(folder() + "/my-tidewell.desktop"), mine + "Hidden=true\n");
}

TEST_F(LoginItemXdgTest, AnUnwritableOrUnreadableFolderLeavesThingsWithOneLogLine) {
  if (::geteuid() == 0) {
    // Root passes every permission check; the folder is made unusable another way.
    dir.write("config/autostart", "a file where the folder should be");
    LogCapture log;
    set(true);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(FileSystem::readFile(folder()), "a file where the folder should be");
    return;
  }
  // Mode 0500 lets the folder be listed but takes no new file; mode 0000 stops the listing too.
  // The checks in between are EXPECTs, so even a failing run reaches the last chmod, which makes
  // the folder usable again.
  std::filesystem::create_directories(folder());
  ::chmod(folder().c_str(), 0500);
  {
    LogCapture log;
    set(true);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(names().empty());
  }
  ::chmod(folder().c_str(), 0000);
  {
    LogCapture log;
    set(true);
    EXPECT_EQ(log.lines().size(), 1u);
  }
  ::chmod(folder().c_str(), 0700);
}

TEST(LoginItemXdg, EntryQuotesTheProgramPathAsDesktopEntriesDo) {
  EXPECT_NE(LoginItemXdg::entryText("/usr/bin/tidewell").find("\nExec=/usr/bin/tidewell\n"),
            std::string::npos);
  // Two layers of escaping add up here. Quoting puts a backslash before $ and before a backslash,
  // and the entry's string rules then double each backslash: $ comes out after two of them, and
  // the single one before w becomes four. % is doubled because a single one starts a field code.
  EXPECT_NE(
      LoginItemXdg::entryText("/a $b/100%/t\\w").find("\nExec=\"/a \\\\$b/100%%/t\\\\\\\\w\"\n"),
      std::string::npos)
      << LoginItemXdg::entryText("/a $b/100%/t\\w");
}

TEST(LoginItemXdg, DefaultFolderFollowsXdgConfigHome) {
  test::ScopedEnv config("XDG_CONFIG_HOME", "/tmp/cfg");
  EXPECT_EQ(LoginItemXdg::defaultFolder(), "/tmp/cfg/autostart");
  test::ScopedEnv relative("XDG_CONFIG_HOME", "relative");
  EXPECT_EQ(LoginItemXdg::defaultFolder(), FileSystem::homeFolder() + "/.config/autostart");
}

TEST_F(LoginItemXdgTest, TheEntryAnEarlierVersionWroteStillCountsAsTidewellsOwn) {
  // Earlier versions wrote "tidewell.desktop"; the desktop entry is now named after the
  // application id.
  std::string earlier = LoginItemXdg::entryText("/usr/bin/tidewell");
  // The text names /usr/bin/tidewell, not the path the item was given, so the entry counts without
  // the two being equal.
  write("tidewell.desktop", earlier);
  EXPECT_TRUE(item.isPresent());
  set(true);  // there already: it keeps starting Tidewell, and no second entry is added
  EXPECT_EQ(names(), (std::vector<std::string>{"tidewell.desktop"}));
  set(false);  // switched off: it goes, as Tidewell's own entry would
  EXPECT_TRUE(names().empty());
  EXPECT_FALSE(item.isPresent());

  // With both there, switching off removes both.
  set(true);
  // Written after set(true): had it been there before, no second entry would have been added.
  write("tidewell.desktop", earlier);
  set(false);
  EXPECT_TRUE(names().empty());
}

}  // namespace
}  // namespace tw
