// Timeline drawing: a full frame of 200 cells at 1920 x 1080, with every cell rendered again and
// with the cached cell images only composited, and one cell's rendering.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "backends/cairo/CairoImage.h"
#include "backends/cairo/PangoTextLayout.h"
#include "base/DefaultsStore.h"
#include "base/TimeZone.h"
#include "calendar/Event.h"
#include "calendar/Occurrence.h"
#include "headless/VirtualTime.h"
#include "model/CalloutQueue.h"
#include "model/DataModel.h"
#include "preferences/PreferenceKeys.h"
#include "preferences/Preferences.h"
#include "timeline/EventCell.h"
#include "timeline/TimelineView.h"

namespace tw {
namespace {

// Sets up a view with its own model, settings and clock over a fresh temporary folder, and hands
// it the occurrences once in the constructor. What remains for the benchmarks is to mark cells and
// call paint(), which draws into one frame kept for the object's lifetime.
class Timeline {
 public:
  explicit Timeline(int cells) {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/tidewell-bench-XXXXXX";
    store_ = mkdtemp(folder);
    StoreLocation location;
    location.layout = StoreLocation::Layout::Vdir;
    location.storePath = store_;
    location.addressBookPath = store_ + "/contacts";
    model_ = std::make_unique<DataModel>(location, &defaults_, false);
    defaults_.setInteger(kHoursLookAheadValue, 168);
    TimelineViewServices services;
    // The services are plain pointers to members of this object, which therefore have to outlive
    // the view.
    services.dataModel = model_.get();
    services.preferences = &preferences_;
    services.textLayout = &layout_;
    view_ = std::make_unique<TimelineView>(Rect{0, 0, 1920, 1080}, nullptr, services);
    OccurrenceList events;
    TimeZone zone = TimeZone::defaultZone();
    for (int i = 0; i < cells; ++i) {
      auto event = std::make_shared<Event>();
      std::string title = "Meeting number " + std::to_string(i) + " with a longer title";
      event->setUid(title);
      event->setSummary(title);
      // Starts lie 2500 s apart and last 3600 s, so neighbours overlap by 1100 s. With 200 cells
      // the last one starts 498100 s from now, under six days, which keeps all of them inside the
      // 168 hours set above.
      double start = time_.now() + 600 + i * 2500.0;
      auto occurrence = std::make_shared<Occurrence>(event, CalendarDate(start, zone),
                                                     CalendarDate(start + 3600, zone));
      occurrence->setSummary(title);
      events.push_back(occurrence);
    }
    view_->newEvents(events, false);
    frame_ = CairoImage::create({1920, 1080});
  }
  // The order matters: the view holds a pointer to the model, and the model was opened on the
  // folder, so the folder is removed last.
  ~Timeline() {
    view_.reset();
    model_.reset();
    std::filesystem::remove_all(store_);
  }
  TimelineView& view() { return *view_; }
  CairoImage& frame() { return *frame_; }
  // Passing the whole bounds makes each call a full frame, not a repaint of part of it.
  void paint() { view_->drawRect(frame_->context(), view_->bounds()); }

 private:
  VirtualTime time_;
  std::string store_;
  DefaultsStore defaults_;
  Preferences preferences_{defaults_};
  std::unique_ptr<DataModel> model_;
  PangoTextLayout layout_{"DejaVu Sans"};
  std::unique_ptr<TimelineView> view_;
  std::unique_ptr<CairoImage> frame_;
};

void BM_FrameRenderingEveryCell(benchmark::State& state) {
  Timeline timeline(200);
  for (auto _ : state) {
    // The marking is repeated in each pass, because after one paint the cells have images again
    // and the next paint would only composite them.
    for (const auto& cell : timeline.view().displayEvents()) cell->needsUpdate(true);
    timeline.paint();
    // Makes the compiler treat the pixels as read, so the drawing cannot be dropped as unused.
    benchmark::ClobberMemory();
  }
  state.counters["cells"] = static_cast<double>(timeline.view().displayEvents().size());
}
BENCHMARK(BM_FrameRenderingEveryCell)->Unit(benchmark::kMillisecond);

void BM_FrameCompositingCachedCells(benchmark::State& state) {
  Timeline timeline(200);
  // This untimed paint renders the cell images, so the loop below measures compositing alone.
  timeline.paint();
  for (auto _ : state) {
    timeline.paint();
    benchmark::ClobberMemory();
  }
  state.counters["cells"] = static_cast<double>(timeline.view().displayEvents().size());
}
BENCHMARK(BM_FrameCompositingCachedCells)->Unit(benchmark::kMillisecond);

void BM_CellLocalDraw(benchmark::State& state) {
  Timeline timeline(1);
  // front() needs at least one cell; the single occurrence starts 600 s from now, within the shown
  // window. The reference is into the view's own cells, so the timeline has to stay alive through
  // the loop.
  EventCell& cell = *timeline.view().displayEvents().front();
  Rect b = cell.bounds();
  // Only the cell's size is used, not its position in the view, so the image is just large enough
  // for one cell.
  auto image = CairoImage::create({b.width, b.height});
  for (auto _ : state) {
    cell.localDraw(image->context());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CellLocalDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tw
