// view_bench: the application's views on a real store, the data model and the GLib main loop,
// with a headless host that paints the view off screen the way a window does (one paint per
// loop pass for everything marked dirty): the first paint, the time a one-file change takes to
// show, the longest the loop went without running meanwhile, resident memory, and what the view
// costs while idle (the main thread's wake-ups per minute and the CPU time).
//
//   view_bench STORE [--view timeline|list] [--layout folder|vdir] [--runs N] [--idle SECONDS]
//                    [--width W] [--height H] [--reminders off|main|background]
//
// The timeline is 1920 x 1080 points with a week shown, as the application's default window on
// a large screen; the list view reads the rows a tall window shows. The change is made as the
// file watcher's grouping delay ends: one calendar file is rewritten and the model asked to
// re-read (so the figures count from the end of that delay). bench/view runs it on generated
// stores. With --reminders the application's reminder scheduler runs beside the view (a
// recording notifier, the fired record in a fresh folder), its plans made on the main thread or,
// as the application does, on a thread of its own ("background", the default); a run ends when
// the plan of the re-read is in effect too.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "backends/cairo/CairoImage.h"
#include "backends/cairo/PangoTextLayout.h"
#include "backends/glib/GlibRunLoop.h"
#include "base/DefaultsStore.h"
#include "base/RunLoop.h"
#include "calendar/StoreLocation.h"
#include "headless/RecordingDesktopNotifier.h"
#include "model/DataModel.h"
#include "model/ListViewController.h"
#include "preferences/PreferenceKeys.h"
#include "preferences/Preferences.h"
#include "reminders/FiredAlarmStore.h"
#include "reminders/ReminderPlanThread.h"
#include "reminders/ReminderScheduler.h"
#include "timeline/EventCell.h"
#include "timeline/TimelineView.h"
#include "ui/DirtyRegion.h"
#include "ui/View.h"
#include "ui/ViewHost.h"

namespace {

using Steady = std::chrono::steady_clock;

double millisecondsSince(Steady::time_point start) {
  return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

// A field of /proc/self/task/<main thread>/status or /proc/self/status, as a number.
long long statusField(const std::string& file, const char* field) {
  std::ifstream in(file);
  std::string line;
  const std::size_t length = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, length, field) == 0) return std::atoll(line.c_str() + length + 1);
  return -1;
}

long long mainThreadWakeUps() {
  return statusField("/proc/self/task/" + std::to_string(getpid()) + "/status",
                     "voluntary_ctxt_switches");
}

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double residentMiB() {
  return statusField("/proc/self/status", "VmRSS") / 1024.0;
}

// Paints the view into an off-screen frame once per loop pass, for the rectangles marked since
// the last paint (kept apart, not merged into their bounding box), as a window's host does. A
// delivery the timeline takes in over several passes counts as shown with the first paint after it
// is all in.
class PaintingHost : public tw::ViewHost {
 public:
  PaintingHost(tw::View& view, tw::Size size) : view_(view), frame_(tw::CairoImage::create(size)) {}
  ~PaintingHost() { tw::RunLoop::Global().cancelPerform(this); }

  void viewNeedsDisplay(tw::View& view) override { viewNeedsDisplayInRect(view, view.bounds()); }
  void viewNeedsDisplayInRect(tw::View&, const tw::Rect& rect) override {
    if (rect.width <= 0 || rect.height <= 0) return;
    dirty_.add(rect);
    if (pending_) return;
    pending_ = true;
    tw::RunLoop::Global().performAfterDelay(this, "paint", 0, [this] { paint(); });
  }
  tw::Window* hostWindow() const override { return nullptr; }
  void forgetView(tw::View&) override {}

  int paints = 0;
  // The end of the last paint, and of the last one with the view settled (no delivery still
  // being taken in over main-loop turns: what it painted is the delivery's outcome).
  Steady::time_point lastPaintEnd, lastSettledPaintEnd;
  std::function<bool()> settled = [] { return true; };

 private:
  void paint() {
    pending_ = false;
    view_.drawRegion(frame_->context(), dirty_.clippedTo(view_.bounds()));
    dirty_.clear();
    ++paints;
    lastPaintEnd = Steady::now();
    if (settled()) lastSettledPaintEnd = lastPaintEnd;
  }

  tw::View& view_;
  std::unique_ptr<tw::CairoImage> frame_;
  tw::DirtyRegion dirty_;
  bool pending_ = false;
};

// The timeline, counting the model's deliveries.
class BenchTimeline : public tw::TimelineView {
 public:
  using TimelineView::TimelineView;
  void newEvents(const tw::OccurrenceList& list, bool trickle) override {
    const Steady::time_point received = Steady::now();
    TimelineView::newEvents(list, trickle);
    if (trickle) return;
    if (deliveries == 0) firstReceived = received;
    ++deliveries;
    delivered = Steady::now();
  }
  int deliveries = 0;
  // When the last full delivery had been taken in, and when the first one arrived (the store
  // read).
  Steady::time_point delivered, firstReceived;
};

// The list view, counting the model's deliveries (each rebuilds the rows at once).
class BenchList : public tw::ListViewController {
 public:
  using ListViewController::ListViewController;
  void newEvents(const tw::OccurrenceList& list, bool trickle) override {
    ListViewController::newEvents(list, trickle);
    if (!trickle) ++deliveries;
  }
  int deliveries = 0;
};

// What a view under measurement offers the loop below.
struct Measured {
  std::function<int()> deliveries;  // full deliveries so far
  std::function<bool()> shown;      // the last delivery has been painted
  std::function<std::size_t()> items;
  std::function<std::size_t()> hidden;  // cells hidden under others
};

// Runs the loop until the delivery after `before` has been shown and the model is at rest,
// noting the longest gap between two runs of a 1 ms timer; answers the time to show and the gap.
std::pair<double, double> runUntilShown(tw::DataModel& model, const Measured& view, int before,
                                        const std::function<void()>& start,
                                        const std::function<bool()>& atRest) {
  tw::RunLoop& loop = tw::RunLoop::Global();
  double stall = 0, shown = 0;
  Steady::time_point last = Steady::now(), begin = Steady::now();
  auto probe = loop.scheduleTimer(0.001, true, [&] {
    stall = std::max(stall, millisecondsSince(last));
    last = Steady::now();
  });
  loop.performAfterDelay(&view, "start", 0.02, [&] {
    begin = last = Steady::now();
    start();
  });
  auto watch = loop.scheduleTimer(0.001, true, [&] {
    if (shown == 0 && view.deliveries() > before && view.shown()) shown = millisecondsSince(begin);
    if (shown > 0 && !model.readInProgress() && atRest()) loop.quit();
  });
  loop.run();
  probe->invalidate();
  watch->invalidate();
  return {shown, stall};
}

}  // namespace

int main(int argc, char** argv) {
  tw::GlibRunLoop::installForProcess();
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: view_bench STORE [--view timeline|list] [--layout folder|vdir] "
                 "[--runs N] [--idle SECONDS] [--width W] [--height H] "
                 "[--reminders off|main|background]\n");
    return 2;
  }
  tw::StoreLocation location;
  location.storePath = argv[1];
  location.layout = tw::StoreLocation::Layout::Vdir;
  location.addressBookPath = location.storePath + "/.no-contacts";
  std::string which = "timeline";
  int runs = 5;
  double idleSeconds = 30;
  float width = 1920, height = 1080;
  std::string reminderPlans = "background";
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string option = argv[i], value = argv[i + 1];
    if (option == "--view") which = value;
    if (option == "--layout")
      location.layout =
          value == "folder" ? tw::StoreLocation::Layout::Folder : tw::StoreLocation::Layout::Vdir;
    if (option == "--runs") runs = std::max(1, std::atoi(value.c_str()));
    if (option == "--idle") idleSeconds = std::max(0.0, std::atof(value.c_str()));
    if (option == "--width") width = static_cast<float>(std::atof(value.c_str()));
    if (option == "--height") height = static_cast<float>(std::atof(value.c_str()));
    if (option == "--reminders") reminderPlans = value;
  }
  std::string changed;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(location.storePath))
    if (entry.path().extension() == ".ics") {
      changed = entry.path().string();
      break;
    }
  if (changed.empty()) {
    std::fprintf(stderr, "view_bench: no calendar file below %s\n", argv[1]);
    return 1;
  }
  std::string original;
  {
    std::ifstream in(changed, std::ios::binary);
    original.assign(std::istreambuf_iterator<char>(in), {});
  }

  tw::DefaultsStore defaults;  // in memory
  defaults.setInteger(tw::kHoursLookAheadValue, 168);
  defaults.setInteger(tw::kLookaheadUnit, 2);
  tw::Preferences preferences(defaults);
  const double residentBefore = residentMiB();
  const Steady::time_point opened = Steady::now();
  tw::DataModel model(location, &defaults, false);
  model.setReadsInBackground(true);

  // The reminders, as the application starts them with the model.
  tw::RecordingDesktopNotifier notifier;
  std::string firedFolder = (std::filesystem::temp_directory_path() / "view-bench-XXXXXX").string();
  std::unique_ptr<tw::FiredAlarmStore> fired;
  std::unique_ptr<tw::ReminderPlanThread> planThread;
  std::unique_ptr<tw::ReminderScheduler> reminders;
  if (reminderPlans != "off") {
    if (!mkdtemp(firedFolder.data())) {
      std::perror("view_bench: mkdtemp");
      return 1;
    }
    fired = std::make_unique<tw::FiredAlarmStore>(firedFolder);
    reminders = std::make_unique<tw::ReminderScheduler>(tw::ReminderScheduler::Services{
        notifier, *fired, [&model] { return &model.calendarsByOrder(); }, [] { return true; },
        nullptr});
    if (reminderPlans == "background") {
      planThread = std::make_unique<tw::ReminderPlanThread>();
      reminders->setPlanRunner(planThread->runner());
    }
    reminders->start();
  }
  auto atRest = [&] { return !reminders || !reminders->planPending(); };

  std::unique_ptr<BenchTimeline> timeline;
  std::unique_ptr<PaintingHost> host;
  std::unique_ptr<BenchList> list;
  tw::PangoTextLayout layout("DejaVu Sans");
  int listRowsDrawn = 0;
  Measured measured;
  std::function<void()> open;
  if (which == "list") {
    list = std::make_unique<BenchList>(&model, &preferences);
    list->setRowsChanged([&] {
      // The window reads the rows it shows, as the toolkit's table does.
      const std::size_t shown = std::min<std::size_t>(list->numberOfRows(), 60);
      for (std::size_t row = 0; row < shown; ++row)
        for (const char* column : {"timeLeft", "date", "title"})
          listRowsDrawn +=
              static_cast<int>(list->objectValue(column, static_cast<long>(row)).size() > 0);
    });
    measured = {[&] { return list->deliveries; }, [] { return true; },
                [&] { return list->numberOfRows(); }, [] { return std::size_t{0}; }};
    open = [&] { list->CalendarStore(); };
  } else {
    measured = {[&] { return timeline ? timeline->deliveries : 0; },
                [&] {
                  return host && host->paints > 0 &&
                         host->lastSettledPaintEnd >= timeline->delivered;
                },
                [&] { return timeline->displayEvents().size(); },
                [&] {
                  return static_cast<std::size_t>(std::count_if(
                      timeline->displayEvents().begin(), timeline->displayEvents().end(),
                      [](const auto& cell) { return cell->hidden(); }));
                }};
    open = [&] {
      tw::TimelineViewServices services;
      services.dataModel = &model;
      services.preferences = &preferences;
      services.textLayout = &layout;
      timeline = std::make_unique<BenchTimeline>(tw::Rect{0, 0, width, height}, nullptr, services);
      host = std::make_unique<PaintingHost>(*timeline, tw::Size{width, height});
      host->settled = [&] { return !timeline->deliveryUnderWay(); };
      timeline->attachToHost(host.get());
    };
  }
  // The first paint: from opening the view (the store not yet read) to the paint of the first
  // delivery.
  int before = measured.deliveries();
  auto [firstShown, firstStall] = runUntilShown(
      model, measured, before, [&] { open(); }, atRest);
  (void)firstStall;
  const double opening = millisecondsSince(opened);
  std::string afterRead;
  if (timeline)
    afterRead =
        ", " +
        std::to_string(static_cast<long>(std::chrono::duration<double, std::milli>(
                                             host->lastSettledPaintEnd - timeline->firstReceived)
                                             .count())) +
        " ms after the store was read";
  std::printf(
      "%s: first paint %.0f ms after opening (%.0f ms with the model made%s), %zu %s (%zu "
      "hidden), %.0f MiB resident (%.0f before the model)\n",
      which.c_str(), firstShown, opening, afterRead.c_str(), measured.items(),
      which == "list" ? "rows" : "cells", measured.hidden(), residentMiB(), residentBefore);

  double shownSum = 0, worstShown = 0, worstStall = 0;
  for (int run = 0; run < runs; ++run) {
    {
      std::ofstream out(changed, std::ios::binary | std::ios::trunc);
      out << (run % 2 ? original : original + "\r\n");
    }
    before = measured.deliveries();
    auto [shown, stall] = runUntilShown(
        model, measured, before, [&] { model.updateCalendars(); }, atRest);
    shownSum += shown;
    worstShown = std::max(worstShown, shown);
    worstStall = std::max(worstStall, stall);
  }
  std::ofstream(changed, std::ios::binary | std::ios::trunc) << original;
  std::printf(
      "%s: one-file change shown after %.0f ms on average (at most %.0f), longest "
      "main-loop stall %.0f ms (reminders %s, %zu planned, %zu shown)\n",
      which.c_str(), shownSum / runs, worstShown, worstStall, reminderPlans.c_str(),
      reminders ? reminders->planned().size() : 0, notifier.shownNotifications.size());

  if (idleSeconds > 0) {
    tw::RunLoop& loop = tw::RunLoop::Global();
    const long long wakeUps = mainThreadWakeUps();
    const double cpu = cpuSeconds();
    const int paints = host ? host->paints : 0;
    auto end = loop.scheduleTimer(idleSeconds, false, [&] { loop.quit(); });
    loop.run();
    const double minutes = idleSeconds / 60;
    std::printf(
        "%s: idle %.0f s: %.0f main-thread wake-ups a minute, %.3f CPU s per 10 minutes, "
        "%d paints, %.0f MiB resident\n",
        which.c_str(), idleSeconds, (mainThreadWakeUps() - wakeUps - 1) / minutes,
        (cpuSeconds() - cpu) / minutes * 10, (host ? host->paints : 0) - paints, residentMiB());
  }
  if (timeline) {
    timeline->detachFromHost(host.get());
    timeline.reset();
  }
  reminders.reset();
  planThread.reset();
  if (fired) {
    fired.reset();
    std::error_code ignored;
    std::filesystem::remove_all(firedFolder, ignored);
  }
  return 0;
}
