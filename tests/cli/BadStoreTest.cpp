// What the commands say about a store or address book that cannot be used, and the options of
// the application refused without a display.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "base/DefaultsStore.h"
#include "tests/support/CliRunner.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UnprivilegedChild.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;

// Runs tidewell as a user without privileges when this process has them (root reads every
// folder, whatever its permissions), so that a folder without read permission cannot be read.
test::CliResult runUnprivileged(const Arguments& arguments, const std::string& home) {
  // Only root needs the detour through a child; for another user the permissions already bite, so
  // the program is run directly.
  if (geteuid() != 0) return test::runTidewell(arguments, home);
  // The child can hand back just one string, so the result is packed as the status, the size of
  // the output, then the output and the error text with nothing between them. Status 1, no output
  // and the error "x" travel as "1\n0\nx".
  std::string message = test::unprivileged([&] {
    test::CliResult result = test::runTidewell(arguments, home);
    return std::to_string(result.status) + "\n" + std::to_string(result.out.size()) + "\n" +
           result.out + result.err;
  });
  test::CliResult result;
  auto newline = message.find('\n');
  // A message without both newlines is not a packed result; the caller then gets a default
  // CliResult, and its own expectations have to catch that.
  if (newline == std::string::npos) return result;
  auto second = message.find('\n', newline + 1);
  if (second == std::string::npos) return result;
  result.status = std::stoi(message.substr(0, newline));
  // The size is what separates output from error text, since either may hold newlines of its own.
  // With "0\n5\nabcd\nwarn", five characters from after the second newline give "abcd\n" as output
  // and the rest, "warn", as error.
  const std::size_t outSize = std::stoul(message.substr(newline + 1, second - newline - 1));
  result.out = message.substr(second + 1, outSize);
  result.err = message.substr(second + 1 + outSize);
  return result;
}

// Gives each test a fresh home with two unusable stores in it: a plain file where a folder is
// expected, and a folder that exists but cannot be listed without privileges.
class BadStoreTest : public ::testing::Test {
 protected:
  BadStoreTest() {
    // Reachable by the unprivileged user, but the store itself cannot be listed.
    chmod(home.path().c_str(), 0755);
    // Mode 0300 keeps write and search permission and takes away read, so the folder can be found
    // and entered while listing it fails with "Permission denied" rather than as missing.
    fs::create_directories(locked);
    chmod(locked.c_str(), 0300);
    home.write("plain-file", "not a folder\n");
  }
  // This body runs before the members are destroyed, so the folder can be listed again by the time
  // home goes away.
  ~BadStoreTest() override { chmod(locked.c_str(), 0700); }

  // Stores the path in the preferences, as written and without checking it; a leading "~/" is left
  // for the program to expand. The modes are set afterwards because the reader may be a different
  // user, who needs to pass through both folders and read the file whatever the umask was.
  void configure(const std::string& storePath) {
    DefaultsStore stored(home.file(".config/tidewell/preferences.plist"));
    stored.setString("calendarStorePath", storePath);
    chmod(home.file(".config").c_str(), 0755);
    chmod(home.file(".config/tidewell").c_str(), 0755);
    chmod(home.file(".config/tidewell/preferences.plist").c_str(), 0644);
  }

  // Must stay above locked, whose initialiser calls home.file(): members are initialised in the
  // order of their declaration.
  test::TempDir home;
  std::string locked = home.file("locked");
};

TEST_F(BadStoreTest, EveryUnusableStoreIsNamedWithItsReasonAndExitStatusOne) {
  std::string file = home.file("plain-file");
  // Expected only where the path comes from the preferences. A path given with --store or
  // --contacts is reported without it, so the message tells the user which of the two to correct.
  std::string set = " (set by \"calendarStorePath\")";
  struct Case {
    std::string configured;  // "calendarStorePath", or none
    Arguments arguments;
    std::string err;
  } cases[] = {
      {"",
       {"list", "--store", file},
       "The calendar file \"" + file + "\" is not an iCalendar file (no BEGIN:VCALENDAR)."},
      {"",
       {"calendars", "--store", locked},
       "The calendar store folder \"" + locked + "\" cannot be read: Permission denied."},
      {"",
       {"todos", "--contacts", locked},
       "The address book folder \"" + locked + "\" cannot be read: Permission denied."},
      {"~/gone",
       {"list"},
       "The calendar store folder \"" + home.file("gone") + "\"" + set + " does not exist."},
      {file, {"special"}, "The calendar store \"" + file + "\"" + set + " is not a folder."},
      {file,
       {"render", "--out", home.file("x.png")},
       "The calendar store \"" + file + "\"" + set + " is not a folder."},
      {locked,
       {"calendars", "--json"},
       "The calendar store folder \"" + locked + "\"" + set +
           " cannot be read: Permission denied."},
      // With no subcommand and no display: the agenda's command says the same.
      {"~/gone",
       {},
       "The calendar store folder \"" + home.file("gone") + "\"" + set + " does not exist."},
  };
  // The permission cases mean nothing unless the program runs without privileges, so they are
  // skipped, and printed, when that user cannot start it. They are picked by the text of the
  // expected message; a new case ending in "Permission denied" is covered by the same check.
  const bool canDropPrivileges = test::unprivilegedCanRunTidewell();
  for (const Case& c : cases) {
    if (!canDropPrivileges && c.err.find("Permission denied") != std::string::npos) {
      std::printf("skipped (the unprivileged user cannot start %s): %s\n", TIDEWELL_BINARY,
                  c.err.c_str());
      continue;
    }
    // Removes the preferences of the case before, so that a case with an empty configured path
    // really runs with none.
    fs::remove_all(home.file(".config"));
    if (!c.configured.empty()) configure(c.configured);
    test::CliResult result = runUnprivileged(c.arguments, home.path());
    EXPECT_EQ(result.status, 1) << c.err;
    // Compares the whole error text, so a second message or a stray warning fails the case as well
    // as a wrong wording.
    EXPECT_EQ(result.err, "tidewell: " + c.err + "\n");
    EXPECT_EQ(result.out, "") << c.err;
  }
}

TEST_F(BadStoreTest, AConfiguredStoreThatWorksIsReadAndNeverReplacedByTheDemo) {
  fs::create_directories(home.file("empty-store"));
  // The path is stored with its tilde while the message below names the folder in full, so this
  // also covers the expansion against the given home.
  configure("~/empty-store");
  test::CliResult result = test::runTidewell({"calendars"}, home.path());
  EXPECT_EQ(result.status, 0);
  // Demo calendars would show up here as rows; empty output is what proves that they did not step
  // in.
  EXPECT_EQ(result.out, "");
  // Said, but no error: a store may be empty for now.
  EXPECT_EQ(result.err, "tidewell: the calendar store \"" + home.file("empty-store") +
                            "\" holds no calendars (a vdir store holds one folder of .ics files "
                            "for each calendar)\n");
}

// Builds a calendar of a single one-hour event whose title equals its UID, so a test can look for
// one word in any listing. The start goes in unchanged and must already be in the iCalendar form,
// such as 20300314T100000Z. Lines end in CRLF, as iCalendar asks.
std::string event(const std::string& uid, const std::string& start) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + uid +
         "\r\nDTSTART:" + start + "\r\nDURATION:PT1H\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// --store at one calendar's folder of a vdir store (vdirsyncer's folder of .ics files, not the
// one that holds them) reads it as a store of that one calendar, named by its displayname file
// or else by the folder's name.
TEST_F(BadStoreTest, OneVdirCalendarFolderIsReadAsAStoreOfThatCalendar) {
  test::TempDir store;
  store.write("personal/a.ics", event("first", "20300314T100000Z"));
  store.write("personal/b.ics", event("second", "20300315T100000Z"));
  store.write("personal/color", "#FF8800\n");
  store.write("work/c.ics", event("third", "20300314T120000Z"));
  store.write("work/displayname", "Work things\n");
  // Pins the current time ahead of all three events, so that the result does not depend on the day
  // the test runs.
  const char* const now = "2030-03-14T09:00:00Z";
  // "personal" has no displayname file and falls back to the folder's name; "work" has one, which
  // changes its title but not its key. The second path ends in a slash, which must not leave the
  // key empty.
  struct Case {
    std::string folder;
    std::string calendars;
    std::size_t events;
  } cases[] = {
      {store.file("personal"),
       "Key       Title     Included  Events\npersonal  personal  yes            2\n", 2},
      {store.file("work/"),
       "Key   Title        Included  Events\nwork  Work things  yes            1\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    test::CliResult calendars =
        test::runTidewell({"calendars", "--store", c.folder, "--now", now}, home.path());
    EXPECT_EQ(calendars.status, 0);
    EXPECT_EQ(calendars.out, c.calendars);
    EXPECT_EQ(calendars.err, "");
    test::CliResult list =
        test::runTidewell({"list", "--json", "--store", c.folder, "--now", now}, home.path());
    // Each listed event is one flat JSON object, so the opening braces count the events: two for
    // "personal", one for "work". The cast matches the signed type that std::count returns.
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '{'), static_cast<long>(c.events))
        << list.out;
  }
  // The store that holds both is read as before: two calendars.
  test::CliResult both = test::runTidewell({"calendars", "--store", store.path()}, home.path());
  EXPECT_NE(both.out.find("personal"), std::string::npos);
  EXPECT_NE(both.out.find("Work things"), std::string::npos);
}

// A file or a sub-folder of a calendar that cannot be read leaves its events out, says so once
// each, and `calendars` marks the calendar as partly read; the rest is read as ever.
TEST_F(BadStoreTest, UnreadableFilesAndFoldersAreSaidAndTheirCalendarMarkedPartlyRead) {
  // The whole test is skipped here, not single cases, because each run below depends on paths that
  // the child must fail to read.
  if (!test::unprivilegedCanRunTidewell())
    GTEST_SKIP() << "the unprivileged user cannot start " << TIDEWELL_BINARY;
  test::TempDir store;
  chmod(store.path().c_str(), 0755);
  store.write("home/readable.ics", event("readable", "20300314T100000Z"));
  const std::string locked = store.write("home/locked.ics", event("locked", "20300314T110000Z"));
  store.write("home/archive/old.ics", event("archived", "20300314T120000Z"));
  store.write("work/w.ics", event("work", "20300314T130000Z"));
  // Explicit modes keep the umask out of the result: the child may be another user and must reach
  // everything except the two paths closed next.
  for (const char* folder : {"home", "home/archive", "work"})
    chmod(store.file(folder).c_str(), 0755);
  for (const char* file : {"home/readable.ics", "work/w.ics", "home/archive/old.ics"})
    chmod(store.file(file).c_str(), 0644);
  // Both paths are closed only after all files are written and their modes set. The file loses its
  // read permission, the archive folder its listing; old.ics stays readable itself but cannot be
  // discovered, so the message is about the folder and not the file.
  chmod(locked.c_str(), 0200);
  chmod(store.file("home/archive").c_str(), 0300);
  const char* const now = "2030-03-14T09:00:00Z";

  test::CliResult list =
      runUnprivileged({"list", "--json", "--store", store.path(), "--now", now}, home.path());
  chmod(store.file("home/archive").c_str(), 0755);
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("\"readable\""), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("\"work\""), std::string::npos) << list.out;
  // The quotes are part of the search, so it matches the title as a whole value and not a path
  // such as locked.ics.
  EXPECT_EQ(list.out.find("\"locked\""), std::string::npos) << list.out;
  for (const std::string& line :
       {"Calendar file " + locked + " cannot be read (Permission denied): its events are left out",
        "Calendar folder " + store.file("home/archive") +
            " cannot be read (Permission denied): its events are left out"}) {
    // If the line is missing, first is npos and first + 1 wraps to 0; the second search then finds
    // nothing either, and only the first expectation fails.
    const auto first = list.err.find(line);
    EXPECT_NE(first, std::string::npos) << list.err;
    EXPECT_EQ(list.err.find(line, first + 1), std::string::npos) << "said once: " << line;
  }

  // Closed again for the next two runs and reopened straight after them, so that the store can be
  // listed when it is removed.
  chmod(store.file("home/archive").c_str(), 0300);
  test::CliResult calendars =
      runUnprivileged({"calendars", "--store", store.path(), "--now", now}, home.path());
  test::CliResult json =
      runUnprivileged({"calendars", "--json", "--store", store.path(), "--now", now}, home.path());
  chmod(store.file("home/archive").c_str(), 0755);
  chmod(locked.c_str(), 0644);
  // "home" counts only the one event it could read; the locked and archived ones are not guessed
  // at. The remark shares the Events column, which widens and stays aligned to the right.
  EXPECT_EQ(calendars.out,
            "Key   Title  Included          Events\n"
            "home  home   yes       1, partly read\n"
            "work  work   yes                    1\n");
  // One calendar is partly read and the other is not, so both values have to appear: the field is
  // written even when it is false.
  EXPECT_NE(json.out.find("\"partlyRead\": true"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"partlyRead\": false"), std::string::npos) << json.out;
}

TEST_F(BadStoreTest, ABrokenNodesMarkerIsLoggedOnceAndTheStoreReadAsWhatElseItShows) {
  test::TempDir store;
  store.write("nodes.plist", "<plist><dict><key>List</key>");  // cut short
  // This bundle is the "what else" of the store: its key can reach the listing only if the folder
  // was read in spite of the broken marker.
  store.write("Home.calendar/Info.plist",
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Type</key>"
              "<string>Local</string><key>Key</key><string>home-key</string><key>Title</key>"
              "<string>Home</string></dict></plist>");
  test::CliResult result = test::runTidewell({"calendars", "--store", store.path()}, home.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("home-key"), std::string::npos) << result.out;
  std::string marker = "The store marker " + store.file("nodes.plist") +
                       " is not a property list dictionary; it is not used to choose the layout";
  auto first = result.err.find(marker);
  EXPECT_NE(first, std::string::npos) << result.err;
  EXPECT_EQ(result.err.find(marker, first + 1), std::string::npos) << "logged once";
}

TEST(ApplicationOptionsTest, WindowModeTakesZeroTwoOrFourAndNeedsADisplay) {
  test::TempDir home;
  // Status 2 stands for a command line that is wrong in itself, status 1 for a valid request that
  // cannot be carried out here. "--window-mode list" belongs to the first kind: the word after the
  // option is taken as its value even though it is also a command.
  struct Case {
    Arguments arguments;
    int status;
    std::string err;
  } cases[] = {
      {{"--window-mode", "3"},
       2,
       "tidewell: --window-mode takes 0, 2 or 4, not '3' (see tidewell --help)\n"},
      {{"--window-mode=-1"},
       2,
       "tidewell: --window-mode takes 0, 2 or 4, not '-1' (see tidewell --help)\n"},
      {{"--window-mode", "list"},
       2,
       "tidewell: --window-mode takes 0, 2 or 4, not 'list' (see tidewell --help)\n"},
      {{"--window-mode", "4"},
       1,
       "tidewell: --window-mode needs a display to open a window on (DISPLAY is not set)\n"},
      {{"--quit"}, 1, "tidewell: Tidewell is not running\n"},
      {{"--full-screen-view"},
       1,
       "tidewell: --full-screen-view needs a display to show the view on (neither DISPLAY nor "
       "WAYLAND_DISPLAY is set)\n"},
      {{"--full-screen-view=yes"},
       2,
       "tidewell: option '--full-screen-view' takes no value (see tidewell --help)\n"},
  };
  for (const Case& c : cases) {
    test::CliResult result = test::runTidewell(c.arguments, home.path());
    EXPECT_EQ(result.status, c.status) << c.arguments.front();
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "") << "no agenda in place of the request";
  }
}

}  // namespace
}  // namespace tw
