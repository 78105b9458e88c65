// ReadingDump: everything a reading of the store gives, as text to compare readings by, and a
// generated store that puts the reader's order and linking to the test.
#pragma once

#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/LogCapture.h"
#include "calendar/CalendarStore.h"
#include "calendar/Component.h"
#include "calendar/Occurrence.h"
#include "tests/support/TestEnvironment.h"

namespace tw::test {

inline void writeDate(std::ostream& out, const std::optional<CalendarDate>& date) {
  if (!date)
    out << "-";
  else
    out << std::fixed << date->instant() << "@" << date->zone().name();
}

inline void writeComponent(std::ostream& out, const Component& component, int depth) {
  out << std::string(depth * 2, ' ') << "[" << component.summary()
      << "] uid=" << component.uidText() << " start=";
  writeDate(out, component.dateStart());
  out << " end=";
  writeDate(out, component.dateEnd());
  out << " rid=";
  writeDate(out, component.recurrenceDate());
  out << " freq=" << component.rFrequency() << " count=" << component.rCount()
      << " exdates=" << component.exdates().size() << " rdates=" << component.rdates().size()
      << " alarms=" << component.alarms().size() << " allday=" << component.allDayEvent()
      << " duration=" << component.getDuration() << " file=" << component.file() << "\n";
  for (const auto& override : component.recurrenceEvents())
    writeComponent(out, *override, depth + 1);
}

// The calendars of a parser that has read the store, with their components, then the
// occurrences of a fortnight from 2026-01-01 (which walks the parser's events), then the lines
// logged.
inline std::string describeReading(CalendarStore& parser, const LogCapture& log) {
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
  for (const auto& event : events.value_or(OccurrenceList{}))
    out << "occurrence " << std::fixed << event->getStart().instant() << " "
        << event->getEnd().instant() << " " << event->summary() << "\n";
  for (const std::string& line : log.lines()) out << "log " << line << "\n";
  return out.str();
}

// The fixture stores of the three layouts, with the fixture address book, by folder name.
inline std::vector<std::pair<std::string, StoreLocation>> fixtureStores() {
  std::vector<std::pair<std::string, StoreLocation>> stores;
  for (auto [layout, folder] : {std::pair{StoreLocation::Layout::Folder, "stores/folder"},
                                std::pair{StoreLocation::Layout::Nodes, "stores/nodes"},
                                std::pair{StoreLocation::Layout::Vdir, "stores/vdir"}}) {
    StoreLocation location;
    location.layout = layout;
    location.storePath = fixture(folder);
    location.addressBookPath = fixture("vcards");
    stores.emplace_back(folder, location);
  }
  return stores;
}

// A generated vdir store of three calendars: many small files, overrides kept in other files
// than their events, overrides without an event, yearly events whose start moves to their month
// day, listed dates out of order, lines the reader logs, and files it refuses.
inline void writeGeneratedStore(const TempDir& store) {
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
      } else if (i < 90) {
        text << "DTSTART:2025011" << (i % 10) << "T090000Z\r\nDTEND:2025011" << (i % 10)
             << "T093000Z\r\nRRULE:FREQ=YEARLY;BYMONTHDAY=" << (1 + i % 12)
             << "\r\nRDATE:20260109T120000Z,20260103T120000Z\r\n";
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
}

}  // namespace tw::test
