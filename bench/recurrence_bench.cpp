// Recurrence walk speed: daily and weekly (two BYDAY days) series started ten years ago, each
// expanded over the coming week, as a re-read of the store does. Reports walk steps per second
// (one step is one start of the rule reached by the walk).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "calendar/Event.h"
#include "calendar/Occurrence.h"

namespace {

// Monday 5 January 2026, 08:00 UTC: a fixed "now" so that every run walks the same steps.
constexpr double kNow = 1767600000.0;

enum class Kind { Daily, Weekly };

std::shared_ptr<tw::Event> series(Kind kind, int index) {
  auto event = std::make_shared<tw::Event>();
  char line[96];
  std::snprintf(line, sizeof line, "UID:bench-%d-%d", static_cast<int>(kind), index);
  event->addProperty(line);
  event->addProperty("SUMMARY:Series");
  // Ten years before now, at different times of day, in a zone with DST changes.
  int hour = 7 + index % 11, minute = (index * 7) % 60;
  std::snprintf(line, sizeof line, "DTSTART;TZID=Europe/Paris:20160105T%02d%02d00", hour, minute);
  event->addProperty(line);
  std::snprintf(line, sizeof line, "DTEND;TZID=Europe/Paris:20160105T%02d%02d00", hour + 1, minute);
  event->addProperty(line);
  event->addProperty(kind == Kind::Daily ? "RRULE:FREQ=DAILY"
                                         : "RRULE:FREQ=WEEKLY;BYDAY=TU,TH;WKST=MO");
  return event;
}

void expandSeries(benchmark::State& state, const std::vector<Kind>& kinds) {
  const int perKind = static_cast<int>(state.range(0));
  const tw::CalendarDate from(kNow, tw::TimeZone::named("Europe/Paris"));
  const tw::CalendarDate to = from.addingDays(7);
  long long steps = 0, occurrences = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::shared_ptr<tw::Event>> events;
    events.reserve(kinds.size() * static_cast<std::size_t>(perKind));
    for (Kind kind : kinds)
      for (int i = 0; i < perKind; ++i) events.push_back(series(kind, i));
    tw::OccurrenceList list;
    list.reserve(events.size() * 8);
    state.ResumeTiming();

    for (auto& event : events) event->getEventsBetween(from, to, list);

    state.PauseTiming();
    for (auto& event : events) steps += event->repeats();
    occurrences += static_cast<long long>(list.size());
    benchmark::DoNotOptimize(list.data());
    events.clear();
    list.clear();
    state.ResumeTiming();
  }
  state.counters["steps/s"] =
      benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
  state.counters["steps"] =
      benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
  state.counters["occurrences"] =
      benchmark::Counter(static_cast<double>(occurrences), benchmark::Counter::kAvgIterations);
}

void BM_DailyAndWeekly(benchmark::State& state) {
  expandSeries(state, {Kind::Daily, Kind::Weekly});
}
void BM_Daily(benchmark::State& state) {
  expandSeries(state, {Kind::Daily});
}
void BM_WeeklyTwoDays(benchmark::State& state) {
  expandSeries(state, {Kind::Weekly});
}

// The floor under a walk step: building one date from fields in a zone with DST changes, as
// every step does once.
void BM_CalendarDateFromFields(benchmark::State& state) {
  const tw::TimeZone zone = tw::TimeZone::named("Europe/Paris");
  int day = 0;
  for (auto _ : state) {
    tw::CalendarDate date = tw::CalendarDate::fromFields(2016, 1, 5 + day, 9, 30, 0, zone);
    benchmark::DoNotOptimize(date);
    day = (day + 1) % 3650;
  }
  state.counters["dates/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_DailyAndWeekly)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Daily)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeeklyTwoDays)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalendarDateFromFields);

}  // namespace
