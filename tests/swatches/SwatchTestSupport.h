// SwatchTestSupport: a host view, a text measurer and a data source for headless swatch tests.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "calendar/iCalEvent.h"
#include "calendar/iCalTodo.h"
#include "model/DataEvent.h"
#include "platform/DefaultsStore.h"
#include "platform/ManualRunLoop.h"
#include "platform/TextLayout.h"
#include "platform/TimeZone.h"
#include "platform/ViewCursors.h"
#include "preferences/Preferences.h"
#include "swatches/SwatchDataSource.h"
#include "swatches/SwatchHost.h"
#include "tests/support/TestEnvironment.h"

namespace tw::test {

// Every character 7 points wide, lines 15 points apart, words never broken.
class FixedTextLayout : public TextLayout {
 public:
  static constexpr float kCharWidth = 7, kLineHeight = 15;
  float lineWidth(std::string_view text, const TextAttributes&) const override {
    return kCharWidth * static_cast<float>(text.size());
  }
  float wrappedHeight(std::string_view text, float width, const TextAttributes&) const override {
    if (text.empty()) return 0;
    float perLine = std::max(1.0f, std::floor(width / kCharWidth));
    return kLineHeight * std::ceil(static_cast<float>(text.size()) / perLine);
  }
  float defaultLineHeight(const TextAttributes&) const override { return kLineHeight; }
};

class TestSwatchHost : public SwatchHost {
 public:
  explicit TestSwatchHost(Rect bounds = {0, 0, 1000, 600}) : bounds(bounds) {}

  Rect swatchHostBounds() const override { return bounds; }
  void swatchNeedsDisplayInRect(const Rect& rect) override { repaints.push_back(rect); }
  std::optional<Point> swatchPointerLocation() const override { return pointer; }
  bool swatchHostIsOnDesktop() const override { return onDesktop; }
  int swatchAddTrackingRect(const Rect& rect, TrackingRectOwner& owner,
                            bool assumeInside) override {
    return cursors.addTrackingRect(rect, owner, assumeInside);
  }
  void swatchRemoveTrackingRect(int tag) override { cursors.removeTrackingRect(tag); }
  void swatchAddCursorRect(const Rect& rect, Cursor cursor) override {
    cursors.addCursorRect(rect, cursor);
  }
  void swatchInvalidateCursorRects() override { cursors.invalidateCursorRects(); }
  void swatchPushCursor(Cursor cursor) override { cursors.pushCursor(cursor); }
  void swatchPopCursor() override { cursors.popCursor(); }
  const TextLayout& swatchTextLayout() const override { return layout; }
  const void* swatchHostNotificationSender() const override { return this; }

  // Changes the size as the view's frame change does.
  void resize(Rect newBounds);

  Rect bounds;
  std::optional<Point> pointer;
  bool onDesktop = false;
  std::vector<Rect> repaints;
  ViewCursors cursors;
  FixedTextLayout layout;
};

class TestSwatchSource : public SwatchDataSource {
 public:
  TodoList getTodos() override { return todos; }
  DataEventList getSpecialEvents() override {
    ++specialReads;
    return specialEvents;
  }
  TodoList todos;
  DataEventList specialEvents;
  int specialReads = 0;
};

// A todo read from its content lines.
std::shared_ptr<iCalTodo> todoFrom(std::initializer_list<std::string> lines);
// An occurrence of a one-hour event starting at the instant.
std::shared_ptr<DataEvent> occurrenceAt(const std::string& summary, double start,
                                        std::shared_ptr<CalendarColours> colours = nullptr);

// Virtual time in UTC, an in-memory defaults store with the registered defaults, a host and a
// data source.
class SwatchTest : public ::testing::Test {
 protected:
  SwatchTest() { TimeZone::resetDefault(); }
  ~SwatchTest() override { TimeZone::resetDefault(); }

  ScopedEnv tz_{"TZ", "UTC"};
  // 2001-09-09 01:46:40 UTC.
  VirtualTime time_{1'000'000'000.0};
  DefaultsStore defaults_;
  Preferences preferences_{defaults_};
  TestSwatchHost host_;
  TestSwatchSource source_;
};

}  // namespace tw::test
