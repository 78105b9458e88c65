// End to end: the built tidewell reading Evolution Data Server's calendars in a private session
// bus of its own (dbus-run-session), with a temporary home holding the sources' key files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "base/FileSystem.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

constexpr const char* kNow = "2027-01-09T08:00:00Z";

// A weekly series with its second occurrence moved, and an all-day event.
const char* const kFamily =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:test\r\n"
    "BEGIN:VEVENT\r\nUID:swim\r\nDTSTAMP:20270101T000000Z\r\nDTSTART:20270104T170000Z\r\n"
    "DTEND:20270104T180000Z\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\nSUMMARY:Swim\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:swim\r\nDTSTAMP:20270101T000000Z\r\nRECURRENCE-ID:20270111T170000Z\r\n"
    "DTSTART:20270112T190000Z\r\nDTEND:20270112T200000Z\r\nSUMMARY:Swim (moved)\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:fair\r\nDTSTAMP:20270101T000000Z\r\nDTSTART;VALUE=DATE:20270113\r\n"
    "DTEND;VALUE=DATE:20270114\r\nSUMMARY:School fair\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

const char* const kWork =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:test\r\n"
    "BEGIN:VEVENT\r\nUID:review\r\nDTSTAMP:20270101T000000Z\r\nDTSTART:20270110T100000Z\r\n"
    "DTEND:20270110T110000Z\r\nSUMMARY:Review\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

class DesktopCalendarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v dbus-run-session >/dev/null 2>&1") != 0 ||
        !FileSystem::exists("/usr/libexec/evolution-source-registry"))
      GTEST_SKIP() << "Evolution Data Server or dbus-run-session is missing (scripts/setup test "
                      "installs them)";
  }

  void addSource(const std::string& uid, const std::string& title, const std::string& colour,
                 bool enabled, const std::string& ics) {
    home.write("config/evolution/sources/" + uid + ".source",
               "[Data Source]\nDisplayName=" + title + "\nEnabled=" + (enabled ? "true" : "false") +
                   "\nParent=local-stub\n\n[Calendar]\nBackendName=local\nColor=" + colour + "\n");
    home.write("data/evolution/calendar/" + uid + "/calendar.ics", ics);
  }

  struct Result {
    int status;
    std::string out, err;
  };
  // Runs tidewell in a session bus of its own, which starts the service on demand; withService
  // false leaves the bus without the service's activation files.
  Result run(const std::string& arguments, bool withService = true) {
    std::string resources;
    if (const char* value = std::getenv("TIDEWELL_RESOURCES"))
      resources = " TIDEWELL_RESOURCES='" + std::string(value) + "'";
    std::string command = "cd '" + home.path() + "' && env -i HOME='" + home.path() +
                          "' XDG_CONFIG_HOME='" + home.file("config") + "' XDG_DATA_HOME='" +
                          home.file("data") + "' XDG_CACHE_HOME='" + home.file("cache") +
                          "' XDG_DATA_DIRS='" + (withService ? "/usr/share" : home.file("none")) +
                          "' TZ=UTC LC_ALL=C PATH=/usr/bin:/bin" + resources +
                          " timeout 90 dbus-run-session -- " + TIDEWELL_BINARY + " " + arguments +
                          " --now " + kNow + " >out.txt 2>err.txt";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            FileSystem::readFile(home.file("out.txt")).value_or(""),
            FileSystem::readFile(home.file("err.txt")).value_or("")};
  }
  // The (title, start) of every row of list --json, in order.
  static std::vector<std::string> rows(const std::string& json) {
    std::vector<std::string> found;
    std::regex pattern("\"title\": \"([^\"]*)\",\\s*\"start\": \"([^\"]*)\"");
    for (std::sregex_iterator it(json.begin(), json.end(), pattern), end; it != end; ++it)
      found.push_back((*it)[1].str() + " " + (*it)[2].str());
    return found;
  }

  test::TempDir home;
};

TEST_F(DesktopCalendarsTest, ItsCalendarsListWithoutAStoreAsTheSameFileInAFolderDoes) {
  addSource("family-1", "Family", "#3465a4", true, kFamily);
  addSource("work-1", "Work", "#73d216", true, kWork);
  addSource("old-1", "Old", "#cc0000", false, kWork);

  Result list = run("list --json");
  ASSERT_EQ(list.status, 0) << list.err;
  home.write("store/family/calendar.ics", kFamily);
  home.write("store/work/calendar.ics", kWork);
  Result folder = run("list --json --store '" + home.file("store") + "'", false);
  ASSERT_EQ(folder.status, 0) << folder.err;
  std::vector<std::string> expected = rows(folder.out);
  // The moved occurrence stands in for the one it replaces; the all-day event is there.
  ASSERT_EQ(expected.size(), 3u) << folder.out;
  EXPECT_NE(folder.out.find("Swim (moved)"), std::string::npos);
  EXPECT_EQ(rows(list.out), expected) << list.out;

  // Each calendar keeps its own colour and key; a disabled source is left out.
  Result calendars = run("calendars --json");
  ASSERT_EQ(calendars.status, 0) << calendars.err;
  EXPECT_NE(calendars.out.find("\"key\": \"eds:work-1\""), std::string::npos) << calendars.out;
  EXPECT_NE(calendars.out.find("\"colour\": \"#73d216\""), std::string::npos) << calendars.out;
  EXPECT_NE(calendars.out.find("\"colour\": \"#3465a4\""), std::string::npos);
  EXPECT_EQ(calendars.out.find("eds:old-1"), std::string::npos);

  Result sources = run("sources");
  EXPECT_NE(sources.out.find("evolution  Evolution Data Server\n  read"), std::string::npos)
      << sources.out;
}

TEST_F(DesktopCalendarsTest, WithoutTheServiceANewcomerGetsTheDemoWithItsLine) {
  Result list = run("list", false);
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.err.find("No calendars found; showing the demo calendars"), std::string::npos)
      << list.err;
}

}  // namespace
}  // namespace tw
