// The timeline's costs: a full placement, a delivery of occurrences (cells made, measured and
// placed), and one movement tick, on a view 1920 points wide showing the default week.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "backends/cairo/PangoTextLayout.h"
#include "base/DefaultsStore.h"
#include "calendar/Event.h"
#include "calendar/Occurrence.h"
#include "headless/VirtualTime.h"
#include "model/CalloutQueue.h"
#include "model/DataModel.h"
#include "preferences/PreferenceKeys.h"
#include "preferences/Preferences.h"
#include "timeline/TimelineView.h"

namespace {

using namespace tw;

// A timeline over an empty store with n one-hour occurrences spread over the shown window.
struct Timeline {
  explicit Timeline(int n) {
    // 168 hours are 604800 seconds, the span over which the starts are spread below. The settings
    // are stored before the view is made.
    defaults.setInteger(kHoursLookAheadValue, 168);
    defaults.setInteger(kLookaheadUnit, 2);
    defaults.setBool(kShowDateValue, true);
    defaults.setBool(kShowTimeToGoValue, true);
    defaults.setBool(kDrawProportionalValue, false);
    StoreLocation location;
    location.layout = StoreLocation::Layout::Vdir;
    // Neither path is meant to exist, so the occurrences come only from the list passed to
    // newEvents.
    location.storePath = "/nonexistent/tidewell-bench-store";
    location.addressBookPath = "/nonexistent/tidewell-bench-contacts";
    model = std::make_unique<DataModel>(location, &defaults, false);
    view = std::make_unique<TimelineView>(Rect{0, 0, 1920, 1080}, nullptr,
                                          TimelineViewServices{model.get(), &preferences, &layout});
    const double span = 604800;
    for (int i = 0; i < n; ++i) {
      auto event = std::make_shared<Event>();
      const std::string name = "Occurrence " + std::to_string(i);
      event->setUid(name);
      event->setSummary(name);
      event->setDuration(3600);
      // Starts run from 5% of the span before now to just under 85% after it. With n = 200 the
      // first is 30240 s back, the step is 2721.6 s and the last is 511358.4 s ahead. The product
      // is a double before the division, so the steps are not rounded.
      CalendarDate start(time.now() - 0.05 * span + 0.9 * span * i / n, TimeZone::defaultZone());
      auto occurrence = std::make_shared<Occurrence>(event, start, start.addingSeconds(3600));
      occurrence->setSummary(name);
      list.push_back(occurrence);
    }
  }
  // The view goes first, while the model, preferences and layout it was given pointers to are
  // still alive; those follow as members, after the callout queue is reset.
  ~Timeline() {
    view.reset();
    CalloutQueue::resetForTesting();
  }

  // Members are built in this order and destroyed in reverse: the clock comes first and outlasts
  // the rest, and defaults must precede the preferences made from it.
  VirtualTime time;
  DefaultsStore defaults;
  Preferences preferences{defaults};
  PangoTextLayout layout;
  std::unique_ptr<DataModel> model;
  std::unique_ptr<TimelineView> view;
  OccurrenceList list;
};

void BM_PlaceEvents(benchmark::State& state) {
  Timeline timeline(static_cast<int>(state.range(0)));
  // Delivered once outside the timed loop, so each pass places the same cells again.
  timeline.view->newEvents(timeline.list, false);
  for (auto _ : state) timeline.view->placeEventsWithAnimation(false);
  state.counters["cells"] = static_cast<double>(timeline.view->displayEvents().size());
}
// The count also sets the crowding: 50 one-hour occurrences start 10886 s apart and never overlap,
// while 1000 start 544 s apart, with up to seven running at once.
BENCHMARK(BM_PlaceEvents)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_NewEventsDelivery(benchmark::State& state) {
  Timeline timeline(static_cast<int>(state.range(0)));
  // The first pass delivers to a fresh view, later ones repeat the same list to a view that has
  // already taken it in.
  for (auto _ : state) timeline.view->newEvents(timeline.list, false);
  state.counters["cells"] = static_cast<double>(timeline.view->displayEvents().size());
}
BENCHMARK(BM_NewEventsDelivery)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_MovementTick(benchmark::State& state) {
  Timeline timeline(static_cast<int>(state.range(0)));
  timeline.view->newEvents(timeline.list, false);
  for (auto _ : state) {
    // The clock is never set back, so the occurrences drift against now as iterations add up: 3600
    // ticks move them by an hour.
    timeline.time.advance(1);  // a second later: every cell recomputes its place
    timeline.view->doMovementUpdating();
  }
  state.counters["cells"] = static_cast<double>(timeline.view->displayEvents().size());
}
BENCHMARK(BM_MovementTick)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
