#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

#include "base/DefaultsStore.h"
#include "base/FileSystem.h"
#include "base/FixedClock.h"
#include "base/LogCapture.h"
#include "base/ScopedClock.h"
#include "calendar/BirthdaysCalendar.h"
#include "calendar/Calendar.h"
#include "calendar/CalendarStore.h"
#include "calendar/Component.h"
#include "calendar/Occurrence.h"
#include "calendar/Todo.h"
#include "preferences/Preferences.h"
#include "tests/support/DataModelTestStore.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

using test::locationOf;

// A calendar reduced to plain values, so that a whole store can be compared with one EXPECT_EQ.
// The order of the fields matters, because the expected values are written as aggregates.
struct Found {
  std::string key, title;
  bool checked;
  std::vector<std::string> summaries;
  bool birthdays;
  bool operator==(const Found&) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Found. Without it a failed comparison would print raw bytes.
void PrintTo(const Found& found, std::ostream* out) {
  *out << "{" << found.key << ", " << found.title << ", " << found.checked << ", [";
  for (const auto& summary : found.summaries) *out << summary << ";";
  *out << "], " << found.birthdays << "}";
}

std::vector<Found> read(CalendarStore& parser) {
  parser.readPropertyList();
  std::vector<Found> result;
  for (const auto& calendar : parser.calendarsByOrder()) {
    Found found{calendar->key(),
                calendar->description(),
                calendar->selectediniCal(),
                {},
                calendar->isBirthdaysCalendar()};
    for (const auto& component : calendar->objects())
      found.summaries.push_back(component->summary());
    result.push_back(found);
  }
  return result;
}

const Calendar* calendarWithKey(CalendarStore& parser, std::string_view key) {
  for (const auto& calendar : parser.calendarsByOrder())
    if (calendar->key() == key) return calendar.get();
  return nullptr;
}

// The tree below a folder: every path with its size and modification time.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> snapshot(
    const std::string& folder) {
  std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> tree;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Folders are entered with size 0, as file_size is meant for files. Their modification time
    // still shows when an entry is added or removed.
    std::uintmax_t size = entry.is_regular_file() ? entry.file_size() : 0;
    tree[entry.path().string()] = {size, entry.last_write_time()};
  }
  return tree;
}

class StoreTest : public ::testing::Test {
 protected:
  // Declared before the guard that uses its path. It keeps preference files away from the
  // configuration of whoever runs the tests.
  test::TempDir config;
  test::ScopedEnv xdg{"XDG_CONFIG_HOME", config.path()};
  DefaultsStore defaults;  // in memory
};

TEST_F(StoreTest, FolderLayoutFindsCalendarsInWalkOrderWithTitlesAndFlags) {
  CalendarStore parser(locationOf(StoreLocation::Layout::Folder, test::fixture("stores/folder"),
                                  test::fixture("vcards")),
                       &defaults);
  std::vector<Found> expected = {
      // The birthdays calendar takes its events from the address book and its own title.
      {"birthdays-key",
       "Birthdays",
       true,
       {"Pat OBrien", "Acme Inc.", "Curie", "Leap Day", "No Year", "Apple Omitted", "Ada Lovelace"},
       true},
      // An Exchange calendar gets no account suffix.
      {"exchange-key", "Exchange", true, {}, false},
      // No "Checked": checked. The nested calendar folder's file belongs to Home; the .bak and
      // .txt files are not read.
      {"home-key", "Home", true, {"Dinner", "Nested event"}, false},
      {"imap-key", "Inbox / Office", true, {}, false},
      // The override in the same calendar is linked to its event, not listed on its own.
      {"work-key", "Work / Office", false, {"Stand-up"}, false},
      // The same override in another calendar is an ordinary component there.
      {"other-key", "Other", true, {"Stand-up elsewhere"}, false},
  };
  EXPECT_EQ(read(parser), expected);

  const Calendar* work = calendarWithKey(parser, "work-key");
  ASSERT_NE(work, nullptr);
  ASSERT_EQ(work->objects().size(), 1u);
  ASSERT_EQ(work->objects()[0]->recurrenceEvents().size(), 1u);
  EXPECT_EQ(work->objects()[0]->recurrenceEvents()[0]->summary(), "Stand-up (moved)");
  EXPECT_EQ(work->colourText(), "#FF0000");
  const Calendar* other = calendarWithKey(parser, "other-key");
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->objects()[0]->recurrenceEvents().empty());
  EXPECT_EQ(calendarWithKey(parser, "birthdays-key")->colourText(), "#33AA33");
}

TEST_F(StoreTest, NodesLayoutFlattensGroupsInPlaceAndSkipsWhatItCannotRead) {
  CalendarStore parser(locationOf(StoreLocation::Layout::Nodes, test::fixture("stores/nodes"),
                                  test::fixture("vcards")),
                       &defaults);
  auto found = read(parser);
  ASSERT_EQ(found.size(), 4u);
  // Only corestorage.ics is read; the override in it is linked.
  EXPECT_EQ(found[0], (Found{"n-home", "Home", true, {"Weekly"}, false}));
  // No "Selection": not checked.
  EXPECT_EQ(found[1], (Found{"n-work", "Work", false, {"Review"}, false}));
  EXPECT_EQ(found[2].key, "n-bday");
  EXPECT_TRUE(found[2].birthdays);
  EXPECT_EQ(found[2].title, "Birthdays");
  EXPECT_EQ(found[2].summaries.size(), 7u);
  // A folder without corestorage.ics gives a calendar without components. The node whose
  // folder is missing, the one whose source key leads out of "Sources" and the node that is no
  // dictionary are skipped.
  EXPECT_EQ(found[3], (Found{"n-last", "Last", true, {}, false}));
  EXPECT_EQ(calendarWithKey(parser, "n-work")->colourText(), "purple");
}

TEST_F(StoreTest, NodesLayoutWithoutNodesFileOrListHasNoCalendars) {
  test::TempDir store;
  CalendarStore parser(locationOf(StoreLocation::Layout::Nodes, store.path()), &defaults);
  EXPECT_TRUE(read(parser).empty());
  store.write("nodes.plist",
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Other</key><array/>"
              "</dict></plist>");
  EXPECT_TRUE(read(parser).empty());
}

TEST_F(StoreTest, VdirLayoutReadsEveryFolderAsACheckedCalendar) {
  test::TempDir noContacts;
  CalendarStore parser(locationOf(StoreLocation::Layout::Vdir, test::fixture("stores/vdir"),
                                  noContacts.file("missing")),
                       &defaults);
  auto found = read(parser);
  std::vector<Found> expected = {
      {"empty", "empty", true, {}, false},
      {"personal", "Personal", true, {"Lunch"}, false},
      // Files in subfolders count; the override in b.ics is linked to a.ics's event.
      {"work", "Work", true, {"Planning", "Archived"}, false},
  };
  EXPECT_EQ(found, expected);
  EXPECT_EQ(calendarWithKey(parser, "personal")->colourText(), "#3A87ADFF");
  EXPECT_EQ(calendarWithKey(parser, "work")->colourText(), "");  // "blue" is no colour text
}

TEST_F(StoreTest, AStoreOnProcAndAFileOver256MegabytesAreRefusedWithOneLine) {
  test::TempDir noContacts;
  if (FileSystem::isDirectory("/proc/self")) {
    for (auto layout : {StoreLocation::Layout::Vdir, StoreLocation::Layout::Folder}) {
      LogCapture log;
      CalendarStore parser(locationOf(layout, "/proc/self", noContacts.file("missing")), &defaults);
      EXPECT_EQ(read(parser), std::vector<Found>{});
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_NE(log.lines()[0].find("/proc/self"), std::string::npos) << log.lines()[0];
    }
  }
  // A sparse file says 257 MB without taking the room; the file beside it is read.
  test::TempDir store;
  store.write("work/small.ics", "BEGIN:VEVENT\nSUMMARY:Small\nEND:VEVENT\n");
  std::string huge = store.write("work/huge.ics", "BEGIN:VEVENT\n");
  ASSERT_EQ(
      ::truncate(huge.c_str(), static_cast<off_t>(CalendarStore::kLargestFileBytes + (1 << 20))),
      0);
  LogCapture log;
  CalendarStore parser(
      locationOf(StoreLocation::Layout::Vdir, store.path(), noContacts.file("missing")), &defaults);
  EXPECT_EQ(read(parser), (std::vector<Found>{{"work", "work", true, {"Small"}, false}}));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find(huge), std::string::npos);
  EXPECT_NE(log.lines()[0].find("256 MB"), std::string::npos);
}

TEST_F(StoreTest, VdirLayoutAddsTheBirthdaysCalendarWhenTheAddressBookExists) {
  CalendarStore parser(locationOf(StoreLocation::Layout::Vdir, test::fixture("stores/vdir"),
                                  test::fixture("vcards")),
                       &defaults);
  auto found = read(parser);
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found.back().key, "tidewell-birthdays");
  EXPECT_TRUE(found.back().checked);
  EXPECT_TRUE(found.back().birthdays);
  EXPECT_EQ(found.back().summaries.size(), 7u);
}

TEST_F(StoreTest, ReReadingReplacesEverythingAndResetsTheHorizon) {
  test::TempDir store;
  store.write("cal/a.ics",
              "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\nSUMMARY:First\r\n"
              "DTSTART:20080314T100000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  CalendarStore parser(locationOf(StoreLocation::Layout::Vdir, store.path()), &defaults);
  EXPECT_EQ(read(parser), (std::vector<Found>{{"cal", "cal", true, {"First"}, false}}));
  parser.setSearchedHorizon(CalendarDate::now());

  fs::remove_all(store.file("cal"));
  store.write("new/b.ics",
              "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:b\r\nSUMMARY:Second\r\n"
              "DTSTART:20080314T100000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  EXPECT_EQ(read(parser), (std::vector<Found>{{"new", "new", true, {"Second"}, false}}));
  EXPECT_EQ(parser.searchedHorizon(), CalendarDate::distantPast());

  fs::remove_all(store.path());
  EXPECT_TRUE(read(parser).empty());  // a vanished store: no calendars, no message
}

TEST_F(StoreTest, LinksAreFollowedButEveryRealFolderAndFileIsReadOnce) {
  test::TempDir copy;
  std::string store = copy.file("store");
  fs::copy(test::fixture("stores/folder"), store, fs::copy_options::recursive);
  // A link to the store folder inside a calendar folder and inside an account (loops), a link
  // to a sibling calendar (read once, under the name met first), a dangling link and a FIFO.
  fs::create_directory_symlink(store, store + "/Home.calendar/loop");
  fs::create_directory_symlink(store, store + "/Office.caldav/loop");
  fs::create_directory_symlink(store + "/Home.calendar", store + "/Alias.calendar");
  fs::create_symlink(store + "/nowhere", store + "/Dangling.calendar");
  ASSERT_EQ(::mkfifo((store + "/Home.calendar/pipe.ics").c_str(), 0600), 0);
  // Files: a second hard link to Home's file in its own folder, a link to it and a hard link to
  // Work's file in Other: each file counts once, in the calendar that meets it first (the walk
  // does not look the files up; the reader tells them by the open file).
  fs::create_hard_link(store + "/Home.calendar/Events/home.ics",
                       store + "/Home.calendar/Events/home-again.ics");
  fs::create_symlink(store + "/Home.calendar/Events/home.ics", store + "/Other.calendar/home.ics");
  fs::create_hard_link(store + "/Office.caldav/Work.calendar/standup.ics",
                       store + "/Other.calendar/standup.ics");

  CalendarStore parser(locationOf(StoreLocation::Layout::Folder, store), &defaults);
  auto found = read(parser);
  std::vector<std::string> keys;
  for (const auto& calendar : found) keys.push_back(calendar.key);
  // "Alias.calendar" comes first in byte order, so Home's folder is read under that name; the
  // real "Home.calendar" is then the same folder and is not read again.
  EXPECT_EQ(keys, (std::vector<std::string>{"home-key", "birthdays-key", "exchange-key", "imap-key",
                                            "work-key", "other-key"}));
  EXPECT_EQ(found[0].summaries, (std::vector<std::string>{"Dinner", "Nested event"}));
  EXPECT_EQ(found[4].summaries, (std::vector<std::string>{"Stand-up"}));
  EXPECT_EQ(found[5].summaries, (std::vector<std::string>{"Stand-up elsewhere"}));
}

TEST_F(StoreTest, TheStoreIsOnlyRead) {
  test::TempDir copy;
  std::string store = copy.file("store");
  fs::copy(test::fixture("stores/folder"), store, fs::copy_options::recursive);
  auto before = snapshot(store);
  CalendarStore parser(locationOf(StoreLocation::Layout::Folder, store, test::fixture("vcards")),
                       &defaults);
  auto found = read(parser);
  for (const auto& calendar : parser.calendarsByOrder()) calendar->selected();  // writes settings
  EXPECT_FALSE(found.empty());
  EXPECT_EQ(snapshot(store), before);
}

TEST_F(StoreTest, InitialSettingsFromInfoPlistSeedTheFirstRecord) {
  test::TempDir store;
  store.write("Trips.calendar/Info.plist",
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
              "<key>Type</key><string>Local</string><key>Key</key><string>trips</string>"
              "<key>TidewellSettings</key><dict><key>specialLookahead</key><true/>"
              "<key>specialNumber</key><integer>1</integer></dict></dict></plist>");
  CalendarStore parser(locationOf(StoreLocation::Layout::Folder, store.path()), &defaults);
  parser.readPropertyList();
  ASSERT_EQ(parser.calendarsByOrder().size(), 1u);
  Calendar& trips = *parser.calendarsByOrder()[0];
  EXPECT_TRUE(trips.specialLookahead());
  EXPECT_EQ(trips.specialNumber(), "1");
  EXPECT_EQ(trips.selectedValue(), 0);
  // Once a record exists, the seed is not used again.
  trips.setSpecialLookahead(false);
  parser.readPropertyList();
  EXPECT_FALSE(parser.calendarsByOrder()[0]->specialLookahead());
}

// --- the per-calendar settings record ---

PlistValue record(std::initializer_list<std::pair<const std::string, PlistValue>> entries) {
  // Builds the dictionaries for the settings tests, used for a single record as well as for the
  // outer one that maps keys to records.
  return PlistValue::dictionary(PlistValue::Dictionary(entries));
}

TEST_F(StoreTest, FirstUseWritesTheDefaultRecord) {
  Calendar calendar("k", true, "", "");
  calendar.setDefaultsStore(&defaults);
  // The call that loads the settings. As no record exists for "k", it also stores one, which the
  // next check looks up.
  EXPECT_TRUE(calendar.selected());
  // Just two entries are written. Units and number stay absent, and their getters supply the
  // values checked below.
  EXPECT_EQ(defaults.dictionaryForKey("pData10").at("k"),
            record({{"select", PlistValue::integer(0)},
                    {"specialLookahead", PlistValue::boolean(false)}}));
  EXPECT_EQ(calendar.specialUnits(), 2);  // months when absent
  EXPECT_EQ(calendar.specialNumber(), "");
  EXPECT_FALSE(calendar.specialLookahead());
}

// Mode 0 follows the calendar's own checked flag, 1 excludes even a checked calendar and 2
// includes even an unchecked one. An unknown mode such as 7 behaves like 0, which takes two cases
// to show, one for each state of the flag.
TEST_F(StoreTest, IncludeModeDecidesSelected) {
  struct Case {
    long long mode;
    bool checked, selected;
  } cases[] = {{0, true, true},  {0, false, false}, {1, true, false},
               {2, false, true}, {7, true, true},   {7, false, false}};
  for (const Case& c : cases) {
    defaults.setObject("pData10",
                       record({{"k", record({{"select", PlistValue::integer(c.mode)}})}}));
    // A new object for every case, because a calendar that has loaded its record does not look at
    // the stored one again.
    Calendar calendar("k", c.checked, "", "");
    calendar.setDefaultsStore(&defaults);
    EXPECT_EQ(calendar.selected(), c.selected) << c.mode << " " << c.checked;
  }
}

TEST_F(StoreTest, WritersSaveAtOnceAndKeepOtherCalendarsRecords) {
  std::string path = config.file("tidewell/preferences.plist");
  {
    // A store backed by a file, unlike the fixture's, since this test is about what reaches the
    // disk. The block ends its life before the file is read again.
    DefaultsStore file(path);
    // "gone" has no Calendar object here and stands for a calendar that has left the store. Saving
    // "k" must not drop its record.
    file.setObject("pData10", record({{"gone", record({{"select", PlistValue::integer(1)}})},
                                      {"k", record({{"specialNumber", PlistValue::integer(5)}})}}));
    // Saves the starting records. The test does not call it again after the setters, so they have
    // to see to the saving themselves.
    file.synchronize();
    Calendar calendar("k", true, "", "");
    calendar.setDefaultsStore(&file);
    EXPECT_EQ(calendar.specialNumber(), "5");
    EXPECT_EQ(calendar.specialUnits(), 2);
    calendar.setSpecialUnits(1);
    calendar.setSpecialLookahead(true);
    calendar.setSelectedValue(2);
  }
  // A second store on the same path, so the values compared below come from the file and not from
  // the first store's memory.
  DefaultsStore reread(path);
  PlistValue::Dictionary all = reread.dictionaryForKey("pData10");
  EXPECT_EQ(all.at("gone"), record({{"select", PlistValue::integer(1)}}));
  // The number 5 was never set through the calendar, so the setters must change single entries and
  // not write a fresh record over the old one.
  EXPECT_EQ(all.at("k"), record({{"specialNumber", PlistValue::integer(5)},
                                 {"specialUnits", PlistValue::integer(1)},
                                 {"specialLookahead", PlistValue::boolean(true)},
                                 {"select", PlistValue::integer(2)}}));
  // A calendar of the same key found again uses the kept record.
  Calendar again("k", false, "", "");
  again.setDefaultsStore(&reread);
  // This calendar is unchecked, so only the saved mode 2 can make it selected.
  EXPECT_TRUE(again.selected());
  EXPECT_EQ(again.specialUnits(), 1);
}

TEST_F(StoreTest, ALoadedRecordIsNotReadAgain) {
  Calendar calendar("k", true, "", "");
  calendar.setDefaultsStore(&defaults);
  EXPECT_TRUE(calendar.selected());
  // Changes the stored record behind the calendar's back. Mode 1 would make selected() false, so
  // the result staying true shows that the loaded copy is in use.
  defaults.setObject("pData10", record({{"k", record({{"select", PlistValue::integer(1)}})}}));
  EXPECT_TRUE(calendar.selected());
  Calendar fresh("k", true, "", "");
  fresh.setDefaultsStore(&defaults);
  EXPECT_FALSE(fresh.selected());
}

TEST_F(StoreTest, ACalendarWithoutKeyHoldsNoSettings) {
  Calendar calendar("", false, "", "");
  calendar.setDefaultsStore(&defaults);
  // Records are filed under the calendar's key, so with an empty one there is nowhere to put them
  // and the setters have no effect. Had mode 2 been kept, selected() would be true below.
  calendar.setSelectedValue(2);
  calendar.setSpecialNumber(4);
  EXPECT_FALSE(calendar.selected());
  EXPECT_EQ(calendar.selectedValue(), 0);
  EXPECT_EQ(calendar.specialNumber(), "");
  EXPECT_EQ(calendar.specialUnits(), 2);
  // Nothing may be stored under the empty key either, as calendars without a key would then share
  // one record.
  EXPECT_TRUE(defaults.dictionaryForKey("pData10").empty());
}

// --- the demo store ---

TEST_F(StoreTest, TheDemoStoreShowsALivelyWeekWheneverItIsOpened) {
  test::TempDir home;
  test::ScopedEnv homeEnv("HOME", home.path());
  StoreChoice choice = StoreLocation::choose({}, defaults);
  ASSERT_TRUE(choice.location.isDemo);
  Preferences preferences(defaults);
  CalendarStore parser(choice.location, &defaults);

  for (double instant : {1797600000.0, 1812000000.0, 1900000000.0, 2100000000.0}) {
    FixedClock clock(instant);
    ScopedClock useClock(clock);
    CalendarDate now = CalendarDate::now();
    SCOPED_TRACE(now.iso8601());
    parser.readPropertyList();
    std::vector<std::string> titles;
    for (const auto& calendar : parser.calendarsByOrder())
      titles.push_back(calendar->description());
    EXPECT_EQ(titles, (std::vector<std::string>{"Birthdays", "Home", "Work / Office",
                                                "Trips and tickets"}));

    std::map<std::string, int> week;
    for (const auto& occurrence : parser.getEventsFrom(now, now.addingDays(7)))
      ++week[occurrence->summary()];
    EXPECT_GE(week["Stand-up"], 5);
    EXPECT_GE(week["Spanish class"], 2);
    EXPECT_GE(week.size(), 7u);

    std::set<int> priorities;
    for (const auto& todo : parser.getTodos()) priorities.insert(todo->priority());
    EXPECT_EQ(priorities, (std::set<int>{0, 1, 5, 9}));
    EXPECT_EQ(parser.getTodos().size(), 7u);  // the completed one is not listed

    std::set<std::string> special;
    for (const auto& occurrence : parser.getSpecialEvents()) special.insert(occurrence->summary());
    EXPECT_TRUE(special.count("Team dinner"));
    EXPECT_TRUE(special.count("Concert: city orchestra"));
    EXPECT_GE(special.size(), 5u);
  }

  const Calendar& birthdays = *parser.calendarsByOrder().front();
  ASSERT_EQ(birthdays.objects().size(), 13u);
  int withPhotos = 0;
  for (const auto& event : birthdays.objects()) withPhotos += event->hasImage();
  EXPECT_EQ(withPhotos, 12);
}

}  // namespace
}  // namespace tw
