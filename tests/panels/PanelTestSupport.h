// PanelTestSupport: a host view, a text measurer and a data source for headless panel tests.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/DefaultsStore.h"
#include "base/TimeZone.h"
#include "calendar/Event.h"
#include "calendar/Occurrence.h"
#include "calendar/Todo.h"
#include "headless/VirtualTime.h"
#include "panels/PanelDataSource.h"
#include "panels/PanelHost.h"
#include "preferences/PreferenceKeys.h"
#include "preferences/Preferences.h"
#include "tests/support/TestEnvironment.h"
#include "ui/TextLayout.h"
#include "ui/TrackingRectOwner.h"
#include "ui/ViewCursors.h"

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

class TestPanelHost : public PanelHost {
 public:
  explicit TestPanelHost(Rect bounds = {0, 0, 1000, 600}) : bounds(bounds) {}

  Rect panelHostBounds() const override { return bounds; }
  void panelNeedsDisplayInRect(const Rect& rect) override { repaints.push_back(rect); }
  std::optional<Point> panelPointerLocation() const override {
    ++pointerQueries;
    return pointer;
  }
  bool panelHostIsOnDesktop() const override { return onDesktop; }
  bool panelHostAnimates() const override { return animates; }
  std::optional<Colour> panelHostBackground() const override { return background; }
  int panelAddTrackingRect(const Rect& rect, TrackingRectOwner& owner, bool assumeInside) override {
    return cursors.addTrackingRect(rect, owner, assumeInside);
  }
  void panelRemoveTrackingRect(int tag) override { cursors.removeTrackingRect(tag); }
  void panelAddCursorRect(const Rect& rect, Cursor cursor) override {
    cursors.addCursorRect(rect, cursor);
  }
  void panelInvalidateCursorRects() override { cursors.invalidateCursorRects(); }
  void panelPushCursor(Cursor cursor) override { cursors.pushCursor(cursor); }
  void panelPopCursor() override { cursors.popCursor(); }
  const TextLayout& panelTextLayout() const override { return layout; }
  const void* panelHostNotificationSender() const override { return this; }

  // Changes the size as the view's frame change does.
  void resize(Rect newBounds);

  Rect bounds;
  std::optional<Point> pointer;
  mutable int pointerQueries = 0;  // how often the panels asked where the pointer is
  bool onDesktop = false;
  bool animates = true;              // false: the desktop asks for fewer animations
  std::optional<Colour> background;  // none: see-through
  std::vector<Rect> repaints;
  ViewCursors cursors;
  FixedTextLayout layout;
};

class TestPanelSource : public PanelDataSource {
 public:
  TodoList getTodos() override { return todos; }
  OccurrenceList getSpecialEvents() override {
    ++specialReads;
    return specialEvents;
  }
  TodoList todos;
  OccurrenceList specialEvents;
  int specialReads = 0;
};

// A todo read from its content lines.
std::shared_ptr<Todo> todoFrom(std::initializer_list<std::string> lines);
// An occurrence of a one-hour event starting at the instant.
std::shared_ptr<Occurrence> occurrenceAt(const std::string& summary, double start,
                                         std::shared_ptr<CalendarColours> colours = nullptr);

// Virtual time in UTC, an in-memory defaults store with the registered defaults, a host and a
// data source.
class PanelTest : public ::testing::Test {
 protected:
  // The panels where a user placed them, (100, 100, 250, 300) and (400, 100, 250, 300): most
  // tests draw and click at those places. The default places have tests of their own.
  PanelTest() {
    TimeZone::resetDefault();
    defaults_.setString(kTodoPanelFrame, "{{100, 100}, {250, 300}}");
    defaults_.setString(kSpecialEventsPanelFrame, "{{400, 100}, {250, 300}}");
  }
  ~PanelTest() override { TimeZone::resetDefault(); }

  ScopedEnv tz_{"TZ", "UTC"};
  // 2001-09-09 01:46:40 UTC.
  VirtualTime time_{1'000'000'000.0};
  DefaultsStore defaults_;
  Preferences preferences_{defaults_};
  TestPanelHost host_;
  TestPanelSource source_;
};

}  // namespace tw::test
