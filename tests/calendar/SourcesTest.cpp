// Several calendar sources read side by side: folder stores, single files, kept copies of
// subscriptions and the desktop's calendars; and which sources a newcomer gets.
#include <gtest/gtest.h>

#include <map>

#include <filesystem>
#include <memory>

#include "base/DefaultsStore.h"
#include "base/FileSystem.h"
#include "calendar/Calendar.h"
#include "calendar/CalendarSource.h"
#include "calendar/CalendarStore.h"
#include "calendar/Occurrence.h"
#include "calendar/StoreLocation.h"
#include "calendar/SubscriptionCache.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using Kind = CalendarSource::Kind;
using State = SourceReport::State;

std::string calendarText(const std::string& name, const std::string& uid,
                         const std::string& summary) {
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
  if (!name.empty()) text += "X-WR-CALNAME:" + name + "\r\n";
  return text + "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTART:20270105T100000Z\r\n" +
         "DTEND:20270105T110000Z\r\nSUMMARY:" + summary + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

class SourcesTest : public ::testing::Test {
 protected:
  test::TempDir home;
  test::ScopedEnv homeEnv{"HOME", home.path()};
  test::ScopedEnv config{"XDG_CONFIG_HOME", home.file(".config")};
  test::ScopedEnv data{"XDG_DATA_HOME", home.file(".local/share")};
  test::ScopedEnv cache{"XDG_CACHE_HOME", home.file(".cache")};
  DefaultsStore defaults;  // in memory

  // A vdir store with one calendar folder holding one event.
  std::string vdir(const std::string& folder, const std::string& calendar, const std::string& title,
                   const std::string& summary) {
    home.write(folder + "/" + calendar + "/displayname", title + "\n");
    home.write(folder + "/" + calendar + "/e.ics", calendarText("", folder + calendar, summary));
    return home.file(folder);
  }
  std::unique_ptr<CalendarStore> read(const StoreLocation& location) {
    auto store = std::make_unique<CalendarStore>(location, &defaults);
    store->readPropertyList();
    return store;
  }
};

TEST_F(SourcesTest, FoldersFilesAndKeptCopiesAreReadSideBySideWithStableKeys) {
  StoreLocation location;
  location.storePath = vdir("first", "personal", "Personal", "Dentist");
  location.sources.push_back(CalendarSource::folder(vdir("second", "personal", "Personal", "Gym")));
  std::string file = home.write("team.ics", calendarText("Team", "t1", "Planning"));
  location.sources.push_back(CalendarSource::file(file));
  CalendarSource feed = CalendarSource::subscription("webcal://feeds.example/secret-token/f.ics");
  location.sources.push_back(feed);
  ASSERT_TRUE(SubscriptionCache::writeCopy(feed, calendarText("", "s1", "Match")));

  auto store = read(location);
  auto& calendars = store->calendarsByOrder();
  ASSERT_EQ(calendars.size(), 4u);
  // The first folder keeps its keys; a clash in a later folder is told apart by its folder; a
  // file and a subscription have keys of their own (the address only as a hash).
  EXPECT_EQ(calendars[0]->key(), "personal");
  EXPECT_EQ(calendars[1]->key(), "personal@" + home.file("second"));
  EXPECT_EQ(calendars[2]->key(), "file:" + file);
  EXPECT_EQ(calendars[3]->key().rfind("subscription:", 0), 0u);
  EXPECT_EQ(calendars[3]->key().find("secret"), std::string::npos);
  // Titles that clash carry their source's name; a file's is its calendar name, a feed without
  // one is named after its host.
  EXPECT_EQ(calendars[0]->description(), "Personal (~/first)");
  EXPECT_EQ(calendars[1]->description(), "Personal (~/second)");
  EXPECT_EQ(calendars[2]->description(), "Team");
  EXPECT_EQ(calendars[3]->description(), "feeds.example");
  EXPECT_EQ(calendars[2]->sourceKind(), Kind::File);
  EXPECT_EQ(calendars[3]->sourceKind(), Kind::Subscription);
  for (const auto& calendar : calendars) EXPECT_EQ(calendar->objects().size(), 1u);

  // A calendar's settings follow its key across readings.
  calendars[2]->setSelectedValue(1);
  calendars[1]->setSpecialLookahead(true);
  auto again = read(location);
  EXPECT_FALSE(again->calendarsByOrder()[2]->selected());
  EXPECT_TRUE(again->calendarsByOrder()[1]->specialLookahead());
  EXPECT_FALSE(again->calendarsByOrder()[0]->specialLookahead());

  const auto& reports = again->sourceReports();
  ASSERT_EQ(reports.size(), 4u);
  for (const auto& report : reports) EXPECT_EQ(report.state, State::Read) << report.detail;
  EXPECT_EQ(reports[2].calendars, std::vector<std::string>{"Team"});
}

TEST_F(SourcesTest, ASourceThatCannotBeReadIsReportedAndTheOthersStillShow) {
  StoreLocation location;
  location.storePath = vdir("store", "work", "Work", "Review");
  std::string notCalendar = home.write("notes.ics", "<html>not a calendar</html>\n");
  location.sources = {CalendarSource::file(home.file("gone.ics")),
                      CalendarSource::file(notCalendar),
                      CalendarSource::folder(home.file("no-folder")),
                      CalendarSource::subscription("https://feeds.example/never-fetched.ics")};
  CalendarSource failing = CalendarSource::subscription("https://feeds.example/k/offline.ics");
  ASSERT_TRUE(SubscriptionCache::writeCopy(failing, calendarText("Offline", "o1", "Kept")));
  SubscriptionCache::State state;
  state.lastError = "Could not resolve host: feeds.example";
  ASSERT_TRUE(SubscriptionCache::writeState(failing, state));
  location.sources.push_back(failing);

  auto store = read(location);
  ASSERT_EQ(store->calendarsByOrder().size(), 2u);
  EXPECT_EQ(store->calendarsByOrder()[1]->description(), "Offline");
  const auto& reports = store->sourceReports();
  ASSERT_EQ(reports.size(), 6u);
  struct Expected {
    State state;
    std::string line;
  } expected[] = {
      {State::Read, ""},
      {State::Failed, "The calendar file \"" + home.file("gone.ics") + "\" does not exist."},
      {State::Failed,
       "The calendar file \"" + notCalendar + "\" is not an iCalendar file (no BEGIN:VCALENDAR)."},
      {State::Failed,
       "The calendar store folder \"" + home.file("no-folder") + "\" does not exist."},
      {State::Waiting, ""},
      {State::Cached,
       "The subscription https://feeds.example/... could not be read: Could not resolve host: "
       "feeds.example; showing the copy fetched before."},
  };
  for (std::size_t i = 0; i < reports.size(); ++i) {
    EXPECT_EQ(reports[i].state, expected[i].state) << i;
    EXPECT_EQ(reports[i].problemLine(), expected[i].line) << i;
  }
}

TEST_F(SourcesTest, TheDesktopCalendarsAreReadThroughTheOwnReader) {
  auto desktop = std::make_shared<DesktopCalendars>();
  desktop->answered = true;
  desktop->calendars.push_back({"uid-1", "Family", "#3465a4", "", {}, ""});
  desktop->calendars[0].objects = {
      "BEGIN:VEVENT\r\nUID:w\r\nDTSTART:20270104T090000Z\r\nDURATION:PT1H\r\n"
      "RRULE:FREQ=WEEKLY;COUNT=3\r\nSUMMARY:Swim\r\nEND:VEVENT\r\n",
      "BEGIN:VEVENT\r\nUID:w\r\nRECURRENCE-ID:20270111T090000Z\r\nDTSTART:20270111T120000Z\r\n"
      "DURATION:PT1H\r\nSUMMARY:Swim (moved)\r\nEND:VEVENT\r\n"};
  desktop->calendars.push_back({"uid-2", "Work", "", "Office", {}, "needs a password"});
  CalendarSource source = CalendarSource::desktopCalendars();
  source.desktop->set(desktop);
  StoreLocation location;
  location.sources = {source};

  auto store = read(location);
  ASSERT_EQ(store->calendarsByOrder().size(), 1u);
  Calendar& family = *store->calendarsByOrder()[0];
  EXPECT_EQ(family.key(), "eds:uid-1");
  EXPECT_EQ(family.colourText(), "#3465a4");
  EXPECT_EQ(family.sourceKind(), Kind::Desktop);
  TimeZone utc = TimeZone::utc();
  auto events = store->getEventsFrom(CalendarDate(1798848000, utc), CalendarDate(1800316800, utc));
  std::vector<std::string> titles;
  for (const auto& event : events) titles.push_back(event->summary());
  EXPECT_EQ(titles, (std::vector<std::string>{"Swim", "Swim (moved)", "Swim"}));
  EXPECT_EQ(store->sourceReports()[0].detail, "skipped Work: needs a password");
  EXPECT_EQ(store->sourceReports()[0].problemLine(),
            "Evolution Data Server: skipped Work: needs a password.");
}

TEST_F(SourcesTest, DesktopCalendarsOfOneTitleAreToldApartByKindAndAccount) {
  auto desktop = std::make_shared<DesktopCalendars>();
  desktop->answered = true;
  auto entry = [](std::string uid, std::string title, std::string account, bool taskList,
                  std::string problem = {}) {
    DesktopCalendars::Calendar calendar;
    calendar.uid = std::move(uid);
    calendar.title = std::move(title);
    calendar.account = std::move(account);
    calendar.taskList = taskList;
    calendar.problem = std::move(problem);
    return calendar;
  };
  desktop->calendars = {entry("personal", "Personal", "", false),
                        entry("tasks", "Personal", "", true),
                        entry("g1", "Calendar", "me@gmail.example", false),
                        entry("g2", "Calendar", "Work", false),
                        entry("chores", "Chores", "", true),
                        entry("trips", "Trips", "", false),
                        entry("trips-old", "Trips", "", false, "offline")};
  CalendarSource source = CalendarSource::desktopCalendars();
  source.desktop->set(desktop);
  StoreLocation location;
  location.sources = {source};
  auto store = read(location);
  std::map<std::string, std::string> titles;
  for (const auto& calendar : store->calendarsByOrder())
    titles[calendar->key()] = calendar->description();
  EXPECT_EQ(titles, (std::map<std::string, std::string>{
                        {"eds:personal", "Personal"},
                        {"eds:tasks", "Personal (tasks)"},
                        {"eds:g1", "Calendar (me@gmail.example)"},
                        {"eds:g2", "Calendar (Work)"},
                        {"eds:chores", "Chores"},
                        // a calendar that could not be read clashes with nothing
                        {"eds:trips", "Trips"}}));
}

TEST_F(SourcesTest, AddressesAreShownWithoutTheirSecretPart) {
  struct Case {
    std::string address, fetched, shown;
  } cases[] = {
      {"webcal://calendar.example/ical/me%40x/private-abc/basic.ics",
       "https://calendar.example/ical/me%40x/private-abc/basic.ics",
       "webcal://calendar.example/..."},
      {"webcals://Host.Example:8443/a?token=s", "https://Host.Example:8443/a?token=s",
       "webcals://host.example:8443/..."},
      {"http://user:pass@host.example/feed", "http://user:pass@host.example/feed",
       "http://host.example/..."},
      {"HTTPS://host.example", "https://host.example", "https://host.example/..."},
      {"ftp://host.example/f.ics", "", "ftp://host.example/..."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CalendarSource::fetchAddress(c.address), c.fetched) << c.address;
    EXPECT_EQ(CalendarSource::redactedAddress(c.address), c.shown) << c.address;
  }
}

TEST_F(SourcesTest, EveryStoreGivenIsReadAndANewcomerGetsWhatIsThere) {
  std::string folder = vdir("cal", "a", "A", "x");
  std::string file = home.write("one.ics", calendarText("", "1", "y"));
  StoreChoice given = StoreLocation::choose(
      {.store = file, .moreStores = {folder, "webcal://host.example/f.ics", folder}}, defaults);
  ASSERT_TRUE(given.ok()) << given.error;
  EXPECT_EQ(given.location.storePath, "");
  ASSERT_EQ(given.location.sources.size(), 3u);  // the folder given twice is read once
  EXPECT_EQ(given.location.sources[0].kind, Kind::File);
  EXPECT_EQ(given.location.sources[1].kind, Kind::Folder);
  EXPECT_EQ(given.location.sources[2].kind, Kind::Subscription);
  EXPECT_EQ(given.notice, "");
  EXPECT_FALSE(given.defaulted);
  // http only as written, with one warning.
  StoreChoice plain = StoreLocation::choose({.store = "http://host.example/f.ics"}, defaults);
  EXPECT_EQ(plain.notice,
            "The subscription http://host.example/... is read over http, without encryption: "
            "anyone on the way can read and change it.");

  // The configured list follows calendarStorePath.
  defaults.setString("calendarStorePath", folder);
  defaults.setObject(
      "calendarSources",
      PlistValue::array({CalendarSource::file("~/one.ics").toRecord(),
                         CalendarSource::subscription("https://h.example/x").toRecord(),
                         PlistValue::string("not a record")}));
  StoreChoice configured = StoreLocation::choose({}, defaults);
  EXPECT_EQ(configured.location.storePath, folder);
  ASSERT_EQ(configured.location.sources.size(), 2u);
  EXPECT_EQ(configured.location.sources[0].path, file);
  EXPECT_EQ(configured.summary, "~/cal and 2 more");

  // A newcomer: KDE's file and the desktop's calendars when it answers, the demo otherwise.
  DefaultsStore fresh;
  bool asked = false;
  auto answers = [&] {
    asked = true;
    return true;
  };
  StoreChoice demo = StoreLocation::choose({}, fresh);
  EXPECT_TRUE(demo.location.isDemo);
  EXPECT_TRUE(demo.defaulted);
  home.write(".local/share/apps/korganizer/std.ics", calendarText("", "k", "z"));
  StoreChoice kde = StoreLocation::choose({.desktopCalendarsAnswer = answers}, fresh);
  EXPECT_TRUE(asked);
  EXPECT_FALSE(kde.location.isDemo);
  ASSERT_EQ(kde.location.sources.size(), 2u);
  EXPECT_EQ(kde.location.sources[0].path, home.file(".local/share/apps/korganizer/std.ics"));
  EXPECT_EQ(kde.location.sources[1].kind, Kind::Desktop);
  EXPECT_EQ(kde.summary, "~/.local/share/apps/korganizer/std.ics and Evolution Data Server");
  StoreChoice noService =
      StoreLocation::choose({.desktopCalendarsAnswer = [] { return false; }}, fresh);
  EXPECT_EQ(noService.location.sources.size(), 1u);
}

}  // namespace
}  // namespace tw
