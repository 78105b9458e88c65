// The todo swatch's painting: a frame that composites the page rendered once, beside a frame
// that renders the page again (what every frame would cost without the page picture), and the
// cross-fade's frames, on a Cairo image of a 1280 x 400 view.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "calendar/iCalTodo.h"
#include "platform/DefaultsStore.h"
#include "platform/ManualRunLoop.h"
#include "platform/ViewCursors.h"
#include "platform/cairo/CairoImage.h"
#include "platform/cairo/PangoTextLayout.h"
#include "preferences/Preferences.h"
#include "swatches/TodoListSwatch.h"

namespace {

using namespace tw;

// Stands in for the view around the swatch. Requests to redraw are dropped because the benchmarks
// call drawWithAlpha themselves, and no pointer location is ever reported. Tracking and cursor
// rectangles do go to a real ViewCursors, so the swatch gets usable tags back.
class BenchHost : public SwatchHost {
 public:
  Rect swatchHostBounds() const override { return {0, 0, 1280, 400}; }
  void swatchNeedsDisplayInRect(const Rect&) override {}
  std::optional<Point> swatchPointerLocation() const override { return std::nullopt; }
  bool swatchHostIsOnDesktop() const override { return false; }
  int swatchAddTrackingRect(const Rect& r, TrackingRectOwner& o, bool in) override {
    return cursors.addTrackingRect(r, o, in);
  }
  void swatchRemoveTrackingRect(int tag) override { cursors.removeTrackingRect(tag); }
  void swatchAddCursorRect(const Rect& r, Cursor c) override { cursors.addCursorRect(r, c); }
  void swatchInvalidateCursorRects() override {}
  void swatchPushCursor(Cursor) override {}
  void swatchPopCursor() override {}
  const TextLayout& swatchTextLayout() const override { return layout; }
  const void* swatchHostNotificationSender() const override { return this; }
  ViewCursors cursors;
  PangoTextLayout layout;
};

class BenchSource : public SwatchDataSource {
 public:
  BenchSource() {
    for (int i = 0; i < 40; ++i) {
      auto todo = std::make_shared<iCalTodo>();
      todo->addProperty("SUMMARY:Todo number " + std::to_string(i) + " with a longer title");
      todo->addProperty("PRIORITY:" + std::to_string(i % 10));
      if (i % 3 == 0) todo->addProperty("DUE:20270301T090000Z");
      todos.push_back(todo);
    }
  }
  TodoList getTodos() override { return todos; }
  DataEventList getSpecialEvents() override { return {}; }
  TodoList todos;
};

// Member order matters. The swatch is made from the host, the defaults and the source, so it is
// declared after them and destroyed before them; preferences likewise follows the defaults it is
// built on.
struct Setup {
  VirtualTime time;
  DefaultsStore defaults;
  Preferences preferences{defaults};
  BenchHost host;
  BenchSource source;
  std::unique_ptr<TodoListSwatch> swatch;
  std::unique_ptr<CairoImage> frame = CairoImage::create({1280, 400});
  Setup() {
    // Written before the swatch is made, so the value is already there whenever the swatch first
    // reads it.
    defaults.setInteger("kTodoCycleTimeValue", 3600);
    swatch = std::make_unique<TodoListSwatch>(host, defaults, source);
    swatch->setTodos();
    if (swatch->inTransition()) time.advance(1);
  }
};

void SwatchFrameComposited(benchmark::State& state) {
  Setup s;
  // This untimed draw takes the cost of rendering the page, so the loop measures only frames that
  // reuse the picture.
  s.swatch->drawWithAlpha(s.frame->context(), 0);
  for (auto _ : state) s.swatch->drawWithAlpha(s.frame->context(), 0);
}
BENCHMARK(SwatchFrameComposited);

void SwatchFrameRenderedAgain(benchmark::State& state) {
  Setup s;
  for (auto _ : state) {
    // Called before every draw so that the page is rendered anew each time; without it this loop
    // would measure the same as SwatchFrameComposited.
    s.swatch->setNormalImage();
    s.swatch->drawWithAlpha(s.frame->context(), 0);
  }
}
BENCHMARK(SwatchFrameRenderedAgain);

void SwatchCrossFadeFrame(benchmark::State& state) {
  Setup s;
  s.swatch->doATransition();
  // Virtual time moves only when told to, so the fade stays at 0.3 seconds and every timed frame
  // draws the same stage of it. The draw that follows keeps first-frame work out of the loop.
  s.time.advance(0.3);
  s.swatch->drawWithAlpha(s.frame->context(), 0);
  for (auto _ : state) s.swatch->drawWithAlpha(s.frame->context(), 0);
}
BENCHMARK(SwatchCrossFadeFrame);

}  // namespace

BENCHMARK_MAIN();
