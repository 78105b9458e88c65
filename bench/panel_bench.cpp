// The todo panel's painting: a frame that composites the page rendered once, beside a frame
// that renders the page again (what every frame would cost without the page picture), and the
// cross-fade's frames, on a Cairo image of a 1280 x 400 view.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "backends/cairo/CairoImage.h"
#include "backends/cairo/PangoTextLayout.h"
#include "base/DefaultsStore.h"
#include "calendar/Todo.h"
#include "headless/VirtualTime.h"
#include "panels/TodoPanel.h"
#include "preferences/Preferences.h"
#include "ui/TrackingRectOwner.h"
#include "ui/ViewCursors.h"

namespace {

using namespace tw;

// A host with a fixed view and no pointer. It ignores requests to redraw, so the panel paints only
// when a benchmark calls it, while tracking and cursor rectangles still go to a real ViewCursors.
class BenchHost : public PanelHost {
 public:
  Rect panelHostBounds() const override { return {0, 0, 1280, 400}; }
  void panelNeedsDisplayInRect(const Rect&) override {}
  std::optional<Point> panelPointerLocation() const override { return std::nullopt; }
  bool panelHostIsOnDesktop() const override { return false; }
  int panelAddTrackingRect(const Rect& r, TrackingRectOwner& o, bool in) override {
    return cursors.addTrackingRect(r, o, in);
  }
  void panelRemoveTrackingRect(int tag) override { cursors.removeTrackingRect(tag); }
  void panelAddCursorRect(const Rect& r, Cursor c) override { cursors.addCursorRect(r, c); }
  void panelInvalidateCursorRects() override {}
  void panelPushCursor(Cursor) override {}
  void panelPopCursor() override {}
  const TextLayout& panelTextLayout() const override { return layout; }
  const void* panelHostNotificationSender() const override { return this; }
  ViewCursors cursors;
  PangoTextLayout layout;
};

class BenchSource : public PanelDataSource {
 public:
  BenchSource() {
    for (int i = 0; i < 40; ++i) {
      auto todo = std::make_shared<Todo>();
      todo->addProperty("SUMMARY:Todo number " + std::to_string(i) + " with a longer title");
      todo->addProperty("PRIORITY:" + std::to_string(i % 10));
      if (i % 3 == 0) todo->addProperty("DUE:20270301T090000Z");
      todos.push_back(todo);
    }
  }
  TodoList getTodos() override { return todos; }
  OccurrenceList getSpecialEvents() override { return {}; }
  TodoList todos;
};

// The order of the members matters: the virtual time is in place before the rest is built, and the
// panel, which is given the host, the defaults and the source, is destroyed before them.
struct Setup {
  VirtualTime time;
  DefaultsStore defaults;
  Preferences preferences{defaults};
  BenchHost host;
  BenchSource source;
  std::unique_ptr<TodoPanel> panel;
  std::unique_ptr<CairoImage> frame = CairoImage::create({1280, 400});
  Setup() {
    // Set before the panel is made, so that its constructor already finds the value.
    defaults.setInteger("kTodoCycleTimeValue", 3600);
    panel = std::make_unique<TodoPanel>(host, defaults, source);
    panel->setTodos();
    // setTodos() may leave a transition running; a virtual second passes here, outside the timed
    // loops.
    if (panel->inTransition()) time.advance(1);
  }
};

void PanelFrameComposited(benchmark::State& state) {
  Setup s;
  // One untimed frame first, so that the cost of rendering the page stays out of the loop.
  s.panel->drawWithAlpha(s.frame->context(), 0);
  for (auto _ : state) s.panel->drawWithAlpha(s.frame->context(), 0);
}
BENCHMARK(PanelFrameComposited);

void PanelFrameRenderedAgain(benchmark::State& state) {
  Setup s;
  for (auto _ : state) {
    // Inside the timed loop on purpose: the page is rendered anew for each frame, and the
    // composite is timed with it.
    s.panel->setNormalImage();
    s.panel->drawWithAlpha(s.frame->context(), 0);
  }
}
BENCHMARK(PanelFrameRenderedAgain);

void PanelCrossFadeFrame(benchmark::State& state) {
  Setup s;
  s.panel->doATransition();
  // Virtual time stands still after this, so every timed frame paints the same moment of the fade,
  // 0.3 seconds in. The untimed draw that follows takes the costs of the first frame.
  s.time.advance(0.3);
  s.panel->drawWithAlpha(s.frame->context(), 0);
  for (auto _ : state) s.panel->drawWithAlpha(s.frame->context(), 0);
}
BENCHMARK(PanelCrossFadeFrame);

}  // namespace
