// reminder_bench: planning the reminders of a whole generated store (six in ten of its events
// have a 15-minute alarm) for the scheduler's window, as every re-read does on the main thread.
#include <benchmark/benchmark.h>

#include <cstdlib>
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

// The scheduler's window (12 hours back, a day ahead) around the generator's reference day.
void BM_PlanReminders(benchmark::State& state) {
  if (!tw::FileSystem::isDirectory(storeFolder())) {
    state.SkipWithError("no generated store: run bench/peers --preset large once");
    return;
  }
  tw::StoreLocation location;
  location.storePath = storeFolder();
  location.layout = tw::StoreLocation::Layout::Folder;
  tw::DefaultsStore defaults;
  tw::CalendarStore parser(location, &defaults);
  parser.readPropertyList();
  const double now = 1767614400.0;  // 2026-01-05 12:00 UTC
  std::size_t planned = 0;
  for (auto _ : state) {
    planned = tw::ReminderPlanner::plan(parser.calendarsByOrder(),
                                        now - tw::ReminderScheduler::kCatchUpLimit,
                                        now + tw::ReminderScheduler::kPlanAhead)
                  .size();
    benchmark::DoNotOptimize(planned);
  }
  state.counters["reminders"] = static_cast<double>(planned);
}
BENCHMARK(BM_PlanReminders)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
