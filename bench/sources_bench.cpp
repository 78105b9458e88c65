// sources_bench: a subscription's 10,000-event feed read from its kept copy, against the same
// events as 10,000 files of a vdir calendar.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "calendar/CalendarSource.h"
#include "calendar/CalendarStore.h"
#include "calendar/SubscriptionCache.h"

namespace {

constexpr int kEvents = 10000;

// The start comes from the index alone, so the feed and the files get identical events. Index 30
// gives month 7, day 3 and hour 6, hence 20270703T060000Z, and as a multiple of 10 it also becomes
// a weekly series. Days stop at 28, so the date exists in every month.
std::string event(int index) {
  char start[32];
  std::snprintf(start, sizeof start, "2027%02d%02dT%02d0000Z", 1 + index % 12, 1 + index % 28,
                index % 24);
  std::string text = "BEGIN:VEVENT\r\nUID:bench-" + std::to_string(index) +
                     "\r\nDTSTAMP:20270101T000000Z\r\nDTSTART:" + start +
                     "\r\nDURATION:PT1H\r\nSUMMARY:Event " + std::to_string(index) + "\r\n";
  if (index % 10 == 0) text += "RRULE:FREQ=WEEKLY;COUNT=20\r\n";
  return text + "END:VEVENT\r\n";
}

// A folder made once per run: the feed's kept copy and the vdir calendar of the same events.
const std::string& folder() {
  // The initialiser runs on the first call, which both benchmarks make before their timed loops.
  static const std::string path = [] {
    std::string made = (std::filesystem::temp_directory_path() / "tidewell-sources-bench").string();
    // Files left by an earlier run would otherwise be read along with the new ones.
    std::filesystem::remove_all(made);
    std::filesystem::create_directories(made + "/vdir/feed");
    // Set for the whole process before the copy is written, and left set so that the later read
    // looks in the same place.
    setenv("XDG_CACHE_HOME", (made + "/cache").c_str(), 1);
    std::string feed = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALNAME:Feed\r\n";
    for (int i = 0; i < kEvents; ++i) {
      feed += event(i);
      std::ofstream(made + "/vdir/feed/" + std::to_string(i) + ".ics")
          << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
          << event(i) << "END:VCALENDAR\r\n";
    }
    feed += "END:VCALENDAR\r\n";
    // BM_FeedOfTenThousandEvents has to name the same address, or it would not be reading this
    // copy.
    tw::SubscriptionCache::writeCopy(tw::CalendarSource::subscription("https://bench.example/f"),
                                     feed);
    return made;
  }();
  return path;
}

void read(benchmark::State& state, const tw::StoreLocation& location) {
  tw::CalendarStore parser(location);
  // One thread for both layouts, so the difference is not down to reading many files in parallel.
  parser.setReadThreads(1);
  for (auto _ : state) {
    parser.readPropertyList();
    benchmark::DoNotOptimize(parser.calendarsByOrder().front()->objects().size());
  }
  state.counters["events"] =
      static_cast<double>(parser.calendarsByOrder().front()->objects().size());
}

void BM_FeedOfTenThousandEvents(benchmark::State& state) {
  // Called only for its side effect: the kept copy has to exist before the read.
  folder();
  tw::StoreLocation location;
  location.sources.push_back(tw::CalendarSource::subscription("https://bench.example/f"));
  read(state, location);
}
BENCHMARK(BM_FeedOfTenThousandEvents)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SameEventsInTenThousandFiles(benchmark::State& state) {
  tw::StoreLocation location;
  // The parent of the feed folder, which makes that folder the one calendar found.
  location.storePath = folder() + "/vdir";
  location.layout = tw::StoreLocation::Layout::Vdir;
  read(state, location);
}
BENCHMARK(BM_SameEventsInTenThousandFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
