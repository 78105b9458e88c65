// list_view_bench: the list view with 400,000 occurrences in its look-ahead: opening it (the
// store read, the delivery and the rows handed to the table) and one renewal of its rows, with
// a table that, like the GTK one, reads only the rows a window shows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/DefaultsStore.h"
#include "base/FixedClock.h"
#include "base/ScopedClock.h"
#include "calendar/StoreLocation.h"
#include "model/CalloutQueue.h"
#include "model/DataModel.h"
#include "model/ListViewController.h"
#include "preferences/Preferences.h"
#include "ui/TableView.h"

namespace {

namespace fs = std::filesystem;

// 63,500 daily events a minute apart: about 401,500 occurrences in the list view's window (a
// tenth of a week back to a week ahead).
constexpr int kEvents = 63'500;
const double kNow = 1899705600.0;  // 2030-03-14T08:00:00Z

std::string makeStore() {
  std::string folder = (fs::temp_directory_path() / "tidewell-list-view-bench").string();
  fs::create_directories(folder + "/big");
  std::ofstream out(folder + "/big/all.ics", std::ios::binary);
  out << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
  char start[32];
  for (int i = 0; i < kEvents; ++i) {
    std::snprintf(start, sizeof start, "20300101T%02d%02d00Z", i / 60 % 24, i % 60);
    out << "BEGIN:VEVENT\r\nUID:e" << i << "\r\nSUMMARY:Event " << i << "\r\nDTSTART:" << start
        << "\r\nDURATION:PT30M\r\nRRULE:FREQ=DAILY\r\nEND:VEVENT\r\n";
  }
  out << "END:VCALENDAR\r\n";
  return folder;
}

const std::string& store() {
  static const std::string folder = makeStore();
  return folder;
}

// The window's share of the rows: as many as a tall window shows.
constexpr int kRowsShown = 60;

void drawShownRows(const tw::ListViewController& controller) {
  std::size_t shown = std::min<std::size_t>(controller.numberOfRows(), kRowsShown);
  for (std::size_t row = 0; row < shown; ++row) {
    for (const char* column : {"timeLeft", "date", "title"})
      benchmark::DoNotOptimize(controller.objectValue(column, static_cast<long>(row)));
    benchmark::DoNotOptimize(controller.textColour(static_cast<long>(row)));
  }
}

void BM_OpenListView(benchmark::State& state) {
  tw::FixedClock clock(kNow);
  tw::ScopedClock scoped(clock);
  tw::DefaultsStore defaults;
  tw::Preferences preferences(defaults);
  std::size_t rows = 0;
  for (auto _ : state) {
    tw::DataModel model(tw::StoreLocation{tw::StoreLocation::Layout::Vdir, store(), ""}, &defaults,
                        false);
    tw::ListViewController controller(&model, &preferences);
    controller.CalendarStore();
    drawShownRows(controller);
    rows = controller.numberOfRows();
    tw::CalloutQueue::resetForTesting();
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_OpenListView)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RenewListViewRows(benchmark::State& state) {
  tw::FixedClock clock(kNow);
  tw::ScopedClock scoped(clock);
  tw::DefaultsStore defaults;
  tw::Preferences preferences(defaults);
  tw::DataModel model(tw::StoreLocation{tw::StoreLocation::Layout::Vdir, store(), ""}, &defaults,
                      false);
  tw::ListViewController controller(&model, &preferences);
  controller.CalendarStore();
  for (auto _ : state) {
    controller.rebuildIndex();
    drawShownRows(controller);
  }
  state.counters["rows"] = static_cast<double>(controller.numberOfRows());
  tw::CalloutQueue::resetForTesting();
}
BENCHMARK(BM_RenewListViewRows)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
