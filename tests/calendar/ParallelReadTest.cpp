// The store read on many threads gives exactly what it gives on one: calendars, components,
// overrides, occurrences and log lines, in the same order.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "calendar/iCalBase.h"
#include "calendar/iCalParser.h"
#include "model/DataEvent.h"
#include "platform/DefaultsStore.h"
#include "platform/Log.h"
#include "tests/calendar/ReaderTestSupport.h"
#include "tests/support/DataModelTestStore.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

using test::locationOf;

void writeDate(std::ostream& out, const std::optional<CalendarDate>& date) {
  if (!date)
    out << "-";
  else
    out << std::fixed << date->instant() << "@" << date->zone().name();
}

void writeComponent(std::ostream& out, const iCalBase& component, int depth) {
  out << std::string(depth * 2, ' ') << "[" << component.summary()
      << "] uid=" << component.uidText() << " start=";
  writeDate(out, component.dateStart());
  out << " end=";
  writeDate(out, component.dateEnd());
  out << " rid=";
  writeDate(out, component.recurrenceDate());
  out << " freq=" << component.rFrequency() << " count=" << component.rCount()
      << " exdates=" << component.exdates().size() << " alarms=" << component.alarms().size()
      << " allday=" << component.allDayEvent() << "\n";
  for (const auto& override : component.recurrenceEvents())
    writeComponent(out, *override, depth + 1);
}

// Everything a read gives: the calendars with their components, a fortnight's occurrences and
// the log lines, as text.
std::string readStore(const StoreLocation& location, unsigned threads) {
  LogCapture log;
  DefaultsStore defaults;  // in memory
  iCalParser parser(location, &defaults);
  parser.setReadThreads(threads);
  parser.readPropertyList();
  std::ostringstream out;
  for (const auto& calendar : parser.calendarsByOrder()) {
    out << "calendar " << calendar->key() << " '" << calendar->description() << "' "
        << calendar->selectediniCal() << " " << calendar->colourText() << " "
        << calendar->isBirthdaysCalendar() << "\n";
    for (const auto& component : calendar->objects()) writeComponent(out, *component, 1);
  }
  TimeZone zone = TimeZone::defaultZone();
  auto events = parser.getEventsBetween(CalendarDate(1767225600, zone),  // 2026-01-01
                                        CalendarDate(1767225600 + 14 * 86400, zone));
  for (const auto& event : events.value_or(DataEventList{}))
    out << "occurrence " << std::fixed << event->getStart().instant() << " "
        << event->getEnd().instant() << " " << event->summary() << "\n";
  for (const std::string& line : log.lines()) out << "log " << line << "\n";
  return out.str();
}

void expectSameOnEveryPool(const StoreLocation& location) {
  const std::string single = readStore(location, 1);
  EXPECT_NE(single.find("calendar "), std::string::npos);
  for (unsigned threads : {2u, 5u, 64u}) {
    SCOPED_TRACE(threads);
    EXPECT_EQ(readStore(location, threads), single);
  }
  EXPECT_EQ(readStore(location, 0), single);  // the default pool
}

class ParallelReadTest : public ::testing::Test {
 protected:
  test::ZoneGuard zone_{"Europe/Paris"};
};

TEST_F(ParallelReadTest, FixtureStoresReadTheSameOnAnyPool) {
  struct Case {
    StoreLocation::Layout layout;
    const char* store;
  };
  for (const Case& c : {Case{StoreLocation::Layout::Folder, "stores/folder"},
                        Case{StoreLocation::Layout::Nodes, "stores/nodes"},
                        Case{StoreLocation::Layout::Vdir, "stores/vdir"}}) {
    SCOPED_TRACE(c.store);
    expectSameOnEveryPool(locationOf(c.layout, test::fixture(c.store), test::fixture("vcards")));
  }
}

// A generated vdir store: many small files, overrides kept in other files than their events,
// overrides without an event, lines the reader logs, and files it refuses.
TEST_F(ParallelReadTest, GeneratedStoreReadsTheSameOnAnyPool) {
  test::TempDir store;
  for (int c = 0; c < 3; ++c) {
    const std::string calendar = "calendar-" + std::to_string(c) + "/";
    // Enough components that the expansion is shared out too.
    for (int i = 0; i < 360; ++i) {
      const std::string uid = "uid-" + std::to_string(i % 40) + "-" + std::to_string(c);
      std::ostringstream text;
      text << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:" << uid << "\r\n"
           << "SUMMARY:Event " << c << "/" << i << "\r\n";
      if (i < 40 || i >= 120) {
        text << "DTSTART;TZID=Europe/Berlin:2025120" << (1 + i % 9) << "T0" << (i % 10)
             << "0000\r\nDURATION:PT1H\r\nRRULE:FREQ=WEEKLY;BYDAY="
             << (i % 3 == 0 ? "Q" + std::to_string(c * 1000 + i) : "MO,TH") << ";X-PART" << i
             << "=1\r\n";
      } else if (i < 80) {
        // Overrides of the weekly events above, in later files.
        text << "RECURRENCE-ID;TZID=Europe/Berlin:20260105T0" << (i % 10) << "0000\r\n"
             << "DTSTART;TZID=Europe/Berlin:20260106T1" << (i % 10) << "0000\r\n"
             << "DTEND;TZID=Europe/Berlin:20260106T1" << (i % 10) << "3000\r\n";
      } else {
        text << "DTSTART;VALUE=DATE:202601" << (10 + i % 18) << "\r\nBOGUS;X=\"a:b\":" << i
             << "\r\nDURATION:P" << (i % 3) << "X\r\n";
      }
      text << "END:VEVENT\r\nEND:VCALENDAR\r\n";
      char name[32];
      std::snprintf(name, sizeof name, "%03d.ics", (i * 37) % 360);
      store.write(calendar + name, text.str());
    }
    store.write(calendar + "broken.ics", "BEGIN:VCALENDAR\r\n\xff\xfe\r\n");
    store.write(calendar + "empty.ics", "");
    store.write(calendar + "notes.txt", "BEGIN:VCALENDAR\r\n");
    store.write(calendar + "sub/deep.ics",
                "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:deep\r\nSUMMARY:Deep\r\nDTSTART:"
                "20260102T100000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  }
  expectSameOnEveryPool(locationOf(StoreLocation::Layout::Vdir, store.path()));
}

// The shared corpus of real-world files as one calendar of a vdir store: hostile inputs that log
// a great deal, so the order of the log lines is put to the test.
TEST_F(ParallelReadTest, CorpusReadsTheSameOnAnyPool) {
  const fs::path corpus = fs::path(TIDEWELL_CORPUS) / "ics";
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  test::TempDir store;
  fs::create_directories(store.file("corpus"));
  for (const auto& entry : fs::directory_iterator(corpus))
    if (entry.path().extension() == ".ics")
      fs::create_symlink(entry.path(), store.file("corpus/" + entry.path().filename().string()));
  expectSameOnEveryPool(locationOf(StoreLocation::Layout::Vdir, store.path()));
}

}  // namespace
}  // namespace tw
