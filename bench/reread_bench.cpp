// reread_bench: the application's re-read of a whole store after one file changed, on a real
// GLib main loop: how long until the views have the change, and the longest the loop went
// without running (a timer on the loop every millisecond), for the background read of the
// changed path the watcher reports (as the application re-reads after a change), the full
// background read (as after an overflow of the watcher's queue) and a read on the main thread.
//
//   reread_bench STORE [--layout folder|vdir] [--runs N]
//
// STORE is a generated store (bench/peers makes them); one of its files is rewritten and put
// back between runs.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "backends/glib/GlibRunLoop.h"
#include "base/Clock.h"
#include "base/DefaultsStore.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "calendar/StoreLocation.h"
#include "model/DataModel.h"
#include "model/DataModelView.h"
#include "model/Notifications.h"

namespace {

using Steady = std::chrono::steady_clock;

double millisecondsSince(Steady::time_point start) {
  return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

// The list view's window: a week from 60480 seconds back.
class WeekView : public tw::DataModelView {
 public:
  double displayTimeOffset() const override { return -60480; }
  double displayTimeSpan() const override { return 604800; }
  void newEvents(const tw::OccurrenceList& list, bool) override {
    events = list.size();
    ++deliveries;
  }
  std::size_t events = 0;
  int deliveries = 0;
};

struct Result {
  double shown = 0;  // from the request to the views' delivery, ms
  double stall = 0;  // the longest gap between two runs of the loop's timer, ms
};

// One re-read on the loop: a timer notes every gap between its runs while the model reads.
Result measure(tw::DataModel& model, WeekView& view, const std::string& changed = {}) {
  tw::RunLoop& loop = tw::RunLoop::Global();
  Result result;
  Steady::time_point last = Steady::now();
  auto probe = loop.scheduleTimer(0.001, true, [&] {
    result.stall = std::max(result.stall, millisecondsSince(last));
    last = Steady::now();
  });
  const int before = view.deliveries;
  Steady::time_point start;
  loop.performAfterDelay(&view, "start", 0.05, [&] {
    start = last = Steady::now();
    if (changed.empty())
      model.updateCalendars();
    else
      model.updateChangedPaths({changed});
  });
  // Ends once the delivery has come and the loop has run the timer again after it.
  auto watch = loop.scheduleTimer(0.001, true, [&] {
    if (view.deliveries > before && result.shown == 0) result.shown = millisecondsSince(start);
    if (result.shown > 0 && !model.readInProgress()) loop.quit();
  });
  loop.run();
  probe->invalidate();
  watch->invalidate();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  tw::GlibRunLoop::installForProcess();
  if (argc < 2) {
    std::fprintf(stderr, "usage: reread_bench STORE [--layout folder|vdir] [--runs N]\n");
    return 2;
  }
  tw::StoreLocation location;
  location.storePath = argv[1];
  location.layout = tw::StoreLocation::Layout::Folder;
  int runs = 5;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--layout") == 0)
      location.layout = std::strcmp(argv[i + 1], "vdir") == 0 ? tw::StoreLocation::Layout::Vdir
                                                              : tw::StoreLocation::Layout::Folder;
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
  }
  // The file that changes: the first calendar file of the store, rewritten with a new summary.
  std::string changed;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(location.storePath))
    if (entry.path().extension() == ".ics") {
      changed = entry.path().string();
      break;
    }
  if (changed.empty()) {
    std::fprintf(stderr, "reread_bench: no calendar file below %s\n", argv[1]);
    return 1;
  }
  std::string original;
  {
    std::ifstream in(changed, std::ios::binary);
    original.assign(std::istreambuf_iterator<char>(in), {});
  }

  const std::string watched = std::filesystem::absolute(changed).lexically_normal().string();
  tw::DefaultsStore defaults;  // in memory
  enum class Mode { ChangedPath, Background, MainThread };
  for (Mode mode : {Mode::ChangedPath, Mode::Background, Mode::MainThread}) {
    const bool background = mode != Mode::MainThread;
    tw::DataModel model(location, &defaults, false);
    model.setReadsInBackground(background);
    WeekView view;
    model.addView(&view);
    // The panels ask for their lists on every change, as in the application.
    tw::NotificationCenter::Global().addObserver(&view, tw::notifications::kDataChanged,
                                                 [&](const tw::Notification&) {
                                                   (void)model.getTodos();
                                                   (void)model.getSpecialEvents();
                                                 });
    model.notifyRangeChanged();
    measure(model, view);  // the first read
    double shown = 0, worstShown = 0, worstStall = 0;
    std::size_t parsed = 0;
    for (int run = 0; run < runs; ++run) {
      {
        std::ofstream out(changed, std::ios::binary | std::ios::trunc);
        out << (run % 2 ? original : original + "\r\n");
      }
      Result result = measure(model, view, mode == Mode::ChangedPath ? watched : std::string());
      shown += result.shown;
      worstShown = std::max(worstShown, result.shown);
      worstStall = std::max(worstStall, result.stall);
      parsed = std::max(parsed, model.icalParser().filesParsed());
    }
    std::printf(
        "%s: change shown after %.0f ms on average (at most %.0f), longest main-loop "
        "stall %.0f ms, %zu occurrences, %zu files parsed\n",
        mode == Mode::ChangedPath ? "re-read of the changed path"
        : background              ? "full background re-read"
                                  : "main-thread re-read",
        shown / runs, worstShown, worstStall, view.events, parsed);
    tw::NotificationCenter::Global().removeObserver(&view);
    model.removeView(&view);
  }
  std::ofstream(changed, std::ios::binary | std::ios::trunc) << original;
  return 0;
}
