// store_bench: reading a whole generated store, on one thread and on the pool, and expanding it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "base/CalendarDate.h"
#include "base/FileSystem.h"
#include "base/TimeZone.h"
#include "calendar/CalendarStore.h"

namespace {

// The store that bench/peers generates (TIDEWELL_BENCH_STORE names another folder layout store).
std::string storeFolder() {
  if (const char* path = std::getenv("TIDEWELL_BENCH_STORE"); path && *path) return path;
  return "/tmp/tidewell-bench/large/store/folder";
}

tw::StoreLocation location() {
  tw::StoreLocation location;
  location.storePath = storeFolder();
  location.layout = tw::StoreLocation::Layout::Folder;
  return location;
}

// Arg: threads (0: the pool's default).
void BM_ReadStore(benchmark::State& state) {
  if (!tw::FileSystem::isDirectory(storeFolder())) {
    state.SkipWithError("no generated store: run bench/peers --preset large once");
    return;
  }
  tw::CalendarStore parser(location());
  parser.setReadThreads(static_cast<unsigned>(state.range(0)));
  for (auto _ : state) {
    parser.readPropertyList();
    benchmark::DoNotOptimize(parser.calendarsByOrder().size());
  }
}
BENCHMARK(BM_ReadStore)->Arg(1)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The week the list command shows, expanded from a fresh read (the read is not timed).
void BM_ExpandWeek(benchmark::State& state) {
  if (!tw::FileSystem::isDirectory(storeFolder())) {
    state.SkipWithError("no generated store: run bench/peers --preset large once");
    return;
  }
  tw::CalendarStore parser(location());
  tw::TimeZone zone = tw::TimeZone::defaultZone();
  tw::CalendarDate from(1767614400.0 - 60480, zone);
  tw::CalendarDate to(1767614400.0 + 544620, zone);
  for (auto _ : state) {
    state.PauseTiming();
    parser.readPropertyList();
    state.ResumeTiming();
    auto events = parser.getEventsBetween(from, to);
    benchmark::DoNotOptimize(events);
  }
}
BENCHMARK(BM_ExpandWeek)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
