// reader_bench: the iCalendar reader over synthetic calendar files of realistic shape.
#include <benchmark/benchmark.h>

#include <string>

#include "calendar/Calendar.h"
#include "calendar/CalendarColours.h"
#include "calendar/CalendarStore.h"

namespace {

// A calendar file of n events in the shape calendar programs write them: zone-qualified dates,
// a weekly rule with exclusions, a folded description, attendees and an alarm.
std::string calendarText(int n) {
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tidewell//bench//EN\r\n";
  for (int i = 0; i < n; ++i) {
    // Days run from 10 to 27 and start again at the 19th event, so they have two digits and exist
    // in January without any padding.
    std::string day = std::to_string(10 + i % 18);
    text += "BEGIN:VEVENT\r\n";
    text += "UID:event-" + std::to_string(i) + "@bench.example.org\r\n";
    text += "SUMMARY:Meeting number " + std::to_string(i) + "\\, with the team\r\n";
    text += "DTSTART;TZID=Europe/Berlin:200901" + day + "T090000\r\n";
    text += "DTEND;TZID=Europe/Berlin:200901" + day + "T100000\r\n";
    // 22:59:59 UTC is 23:59:59 in Berlin in winter, the last second of 2010 there.
    text += "RRULE:FREQ=WEEKLY;INTERVAL=1;BYDAY=MO,WE,FR;UNTIL=20101231T225959Z\r\n";
    // A Monday and a Wednesday at the hour of DTSTART, so both name instances of the rule.
    text += "EXDATE;TZID=Europe/Berlin:20090202T090000,20090204T090000\r\n";
    text += "ATTENDEE;CN=\"Doe, John\";ROLE=REQ-PARTICIPANT:mailto:john@example.org\r\n";
    // A line break followed by one space is a fold: the reader has to drop both to join "i" and
    // "t" into "it".
    text +=
        "DESCRIPTION:A description long enough to be folded by the program that wrote i\r\n"
        " t\\, with an escaped comma and a line break\\nand tdw++ 2 weeks\r\n";
    text += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n";
    text += "END:VEVENT\r\n";
  }
  text += "END:VCALENDAR\r\n";
  return text;
}

void BM_ScanText(benchmark::State& state) {
  const std::string text = calendarText(static_cast<int>(state.range(0)));
  tw::Calendar calendar("bench", true, "", "#336699");
  for (auto _ : state) {
    auto components = tw::CalendarStore::scanText(text, calendar);
    benchmark::DoNotOptimize(components);
  }
  // Each iteration scans the whole text once, so the rates are bytes of text and events per
  // second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ScanText)->Arg(100)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_ColourTableLookup(benchmark::State& state) {
  // Fetched once, so that the loop does not time the loading of the sources.
  const auto& sources = tw::CalendarColours::Sources::Global();
  int i = 0;
  for (auto _ : state) {
    char text[8];
    // The multiplier is odd, so its low 24 bits repeat no colour within 16,777,216 steps: 0 gives
    // #000000, 1 gives #3779B1. Seven characters and the terminator fill the buffer exactly.
    std::snprintf(text, sizeof text, "#%06X", (i++ * 2654435761u) & 0xFFFFFF);
    tw::CalendarColours colours(text, "key", sources);
    benchmark::DoNotOptimize(colours);
  }
}
BENCHMARK(BM_ColourTableLookup);

}  // namespace
