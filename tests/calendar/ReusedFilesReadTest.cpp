// A reading that reuses the files an earlier one met unchanged gives exactly what a fresh read
// gives, and parses only the files that are new or changed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "base/DefaultsStore.h"
#include "base/FileSystem.h"
#include "base/LogCapture.h"
#include "calendar/CalendarStore.h"
#include "calendar/ParsedFileCache.h"
#include "tests/calendar/ReaderTestSupport.h"
#include "tests/calendar/ReadingDump.h"
#include "tests/support/DataModelTestStore.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

using test::locationOf;

class ReusedFilesReadTest : public ::testing::Test {
 protected:
  // A reading that keeps its files and reuses the given ones, walked and then settled as the
  // application's model leaves it; what it gave is in the description.
  std::unique_ptr<CalendarStore> keptReading(const StoreLocation& location,
                                             std::shared_ptr<const ParsedFileCache> reused,
                                             std::string& description) {
    LogCapture log;
    auto parser = std::make_unique<CalendarStore>(location, &defaults_);
    parser->setKeepsParsedFiles(true);
    if (reused) parser->reuseParsedFiles(std::move(reused));
    parser->readPropertyList();
    description = test::describeReading(*parser, log);
    parser->settleReading();
    return parser;
  }
  std::string freshReading(const StoreLocation& location) {
    LogCapture log;
    CalendarStore parser(location, &defaults_);
    parser.readPropertyList();
    return test::describeReading(parser, log);
  }
  // Files changed this recently are not reused: waits until the store's have aged past that.
  static void letFilesSettle() {
    std::this_thread::sleep_for(
        std::chrono::nanoseconds(ParsedFileCache::kUnsettledNanoseconds + 100'000'000));
  }

  test::ZoneGuard zone_{"Europe/Paris"};
  DefaultsStore defaults_;  // in memory
};

TEST_F(ReusedFilesReadTest, FixtureStoresAreCopiedWholeAndReadAsFresh) {
  for (const auto& [name, location] : test::fixtureStores()) {
    SCOPED_TRACE(name);
    const std::string fresh = freshReading(location);
    std::string first, second;
    auto reading = keptReading(location, nullptr, first);
    EXPECT_GT(reading->filesParsed(), 0u);
    auto again = keptReading(location, reading->parsedFiles(), second);
    EXPECT_EQ(first, fresh);
    EXPECT_EQ(second, fresh);
    EXPECT_EQ(again->filesParsed(), 0u);
  }
}

// Every component knows the file it was read from (a double click's {file}), also when a
// reading copies it from the last one; an override in a file of its own names that file.
TEST_F(ReusedFilesReadTest, ComponentsKeepTheirFilesPathAcrossCopies) {
  test::TempDir store;
  auto event = [](const std::string& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\n" + body +
           "END:VEVENT\r\nEND:VCALENDAR\r\n";
  };
  store.write("work/standup.ics", event("UID:standup\r\nSUMMARY:Stand-up\r\nDTSTART:"
                                        "20260105T090000Z\r\nRRULE:FREQ=DAILY\r\n"));
  store.write("work/moved.ics", event("UID:standup\r\nSUMMARY:Moved\r\nRECURRENCE-ID:"
                                      "20260106T090000Z\r\nDTSTART:20260106T100000Z\r\n"));
  store.write("home/todo.ics",
              "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:milk\r\nSUMMARY:Milk\r\nEND:VTODO\r\n"
              "END:VCALENDAR\r\n");
  const StoreLocation location = locationOf(StoreLocation::Layout::Vdir, store.path());
  letFilesSettle();
  auto files = [&](CalendarStore& reading) {
    std::map<std::string, std::string> byTitle;
    std::function<void(const Component&)> note = [&](const Component& component) {
      byTitle[component.summary()] = component.file();
      for (const auto& override : component.recurrenceEvents()) note(*override);
    };
    for (const auto& calendar : reading.calendarsByOrder())
      for (const auto& component : calendar->objects()) note(*component);
    return byTitle;
  };
  const std::map<std::string, std::string> expected = {
      {"Stand-up", store.file("work/standup.ics")},
      {"Moved", store.file("work/moved.ics")},
      {"Milk", store.file("home/todo.ics")},
  };
  std::string description;
  auto first = keptReading(location, nullptr, description);
  EXPECT_EQ(files(*first), expected);
  auto again = keptReading(location, first->parsedFiles(), description);
  EXPECT_EQ(again->filesParsed(), 0u);
  EXPECT_EQ(files(*again), expected);
}

// Edits of every kind a sync makes, some of them touching the linking across files: after each
// round the reading that reuses the last one's files equals a fresh read and has parsed exactly
// the new and changed files.
TEST_F(ReusedFilesReadTest, AfterEditsOnlyNewAndChangedFilesAreParsed) {
  test::TempDir store;
  test::writeGeneratedStore(store);
  const StoreLocation location = locationOf(StoreLocation::Layout::Vdir, store.path());
  letFilesSettle();

  std::string description;
  auto reading = keptReading(location, nullptr, description);
  const std::size_t files = reading->filesParsed();
  EXPECT_EQ(files, 3u * 363u);  // the .ics files, broken and empty ones included
  EXPECT_EQ(description, freshReading(location));

  // Rewritten in place with the same size and modification time; an override, in a new file,
  // of an event whose own file is unchanged; replaced by a rename; removed.
  const std::string rewritten = store.file("calendar-0/sub/deep.ics");
  const auto stamp = fs::last_write_time(rewritten);
  std::string text = *FileSystem::readFile(rewritten);
  text.replace(text.find("SUMMARY:Deep"), 12, "SUMMARY:Deap");
  store.write("calendar-0/sub/deep.ics", text);
  fs::last_write_time(rewritten, stamp);
  store.write("calendar-1/new.ics",
              "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:uid-3-1\r\nSUMMARY:Moved\r\n"
              "RECURRENCE-ID;TZID=Europe/Berlin:20260105T030000\r\n"
              "DTSTART;TZID=Europe/Berlin:20260107T080000\r\nDURATION:PT2H\r\n"
              "END:VEVENT\r\nEND:VCALENDAR\r\n");
  store.write("calendar-2/010.ics.tmp",
              "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:renamed\r\nSUMMARY:Renamed\r\n"
              "DTSTART:20260108T100000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  fs::rename(store.file("calendar-2/010.ics.tmp"), store.file("calendar-2/010.ics"));
  fs::remove(store.file("calendar-0/020.ics"));

  auto next = keptReading(location, reading->parsedFiles(), description);
  EXPECT_EQ(description, freshReading(location));
  EXPECT_NE(description.find("[Deap]"), std::string::npos);
  EXPECT_NE(description.find("[Moved]"), std::string::npos);
  EXPECT_EQ(next->filesParsed(), 3u);

  // A reading right after: the files just written are parsed again (a change within the file
  // system's clock tick would not show in their times), the rest copied.
  auto third = keptReading(location, next->parsedFiles(), description);
  EXPECT_EQ(description, freshReading(location));
  EXPECT_EQ(third->filesParsed(), 3u);
}

}  // namespace
}  // namespace tw
