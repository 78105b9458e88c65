// reminder_bench: planning the reminders of a whole generated store (six in ten of its events
// have a 15-minute alarm) for the scheduler's window, as every re-read does: all of it on the main
// thread (PlanReminders, without a plan thread), or in the application's two parts, what the main
// thread takes of the calendars (ReminderSources) and the walks of their copies on the plan thread
// (PlanFromCopies).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "base/DefaultsStore.h"
#include "base/FileSystem.h"
#include "calendar/CalendarStore.h"
#include "reminders/ReminderPlanner.h"
#include "reminders/ReminderScheduler.h"

namespace {

// The store that bench/peers generates (TIDEWELL_BENCH_STORE names another folder layout store).
std::string storeFolder() {
  if (const char* path = std::getenv("TIDEWELL_BENCH_STORE"); path && *path) return path;
  return "/tmp/tidewell-bench/large/store/folder";
}

// The generated store, read once.
tw::CalendarStore* store() {
  static std::unique_ptr<tw::CalendarStore> parser = [] {
    std::unique_ptr<tw::CalendarStore> made;
    if (!tw::FileSystem::isDirectory(storeFolder())) return made;
    tw::StoreLocation location;
    location.storePath = storeFolder();
    location.layout = tw::StoreLocation::Layout::Folder;
    static tw::DefaultsStore defaults;
    made = std::make_unique<tw::CalendarStore>(location, &defaults);
    made->readPropertyList();
    return made;
  }();
  return parser.get();
}

constexpr double kNow = 1767614400.0;  // 2026-01-05 12:00 UTC
constexpr double kFrom = kNow - tw::ReminderScheduler::kCatchUpLimit;
constexpr double kTo = kNow + tw::ReminderScheduler::kPlanAhead;

// The scheduler's window (12 hours back, a day ahead) around the generator's reference day.
void BM_PlanReminders(benchmark::State& state) {
  if (!store()) {
    state.SkipWithError("no generated store: run bench/peers --preset large once");
    return;
  }
  std::size_t planned = 0;
  for (auto _ : state) {
    planned = tw::ReminderPlanner::plan(store()->calendarsByOrder(), kFrom, kTo).size();
    benchmark::DoNotOptimize(planned);
  }
  state.counters["reminders"] = static_cast<double>(planned);
}
BENCHMARK(BM_PlanReminders)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReminderSources(benchmark::State& state) {
  if (!store()) {
    state.SkipWithError("no generated store: run bench/peers --preset large once");
    return;
  }
  for (auto _ : state) {
    auto sources = tw::ReminderPlanner::sources(store()->calendarsByOrder(), true);
    benchmark::DoNotOptimize(sources.data());
  }
}
BENCHMARK(BM_ReminderSources)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlanFromCopies(benchmark::State& state) {
  if (!store()) {
    state.SkipWithError("no generated store: run bench/peers --preset large once");
    return;
  }
  auto sources = tw::ReminderPlanner::sources(store()->calendarsByOrder(), true);
  std::size_t planned = 0;
  for (auto _ : state) {
    planned = tw::ReminderPlanner::planFromCopies(sources, kFrom, kTo).size();
    benchmark::DoNotOptimize(planned);
  }
  state.counters["reminders"] = static_cast<double>(planned);
}
BENCHMARK(BM_PlanFromCopies)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
