// TimelineTestSupport: a timeline view on virtual time over an in-memory store, with helpers
// that make occurrences relative to the virtual present.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/DefaultsStore.h"
#include "base/TimeZone.h"
#include "calendar/AllDayOccurrence.h"
#include "calendar/Event.h"
#include "calendar/Occurrence.h"
#include "headless/FixedTextLayout.h"
#include "headless/VirtualTime.h"
#include "model/CalloutQueue.h"
#include "model/DataModel.h"
#include "preferences/PreferenceKeys.h"
#include "preferences/Preferences.h"
#include "tests/support/DataModelTestStore.h"
#include "timeline/EventCell.h"
#include "timeline/TimelineView.h"

namespace tw::test {

// A text layout that answers chosen widths for chosen texts and fixed metrics for the rest.
class ChosenWidthsLayout : public FixedTextLayout {
 public:
  float lineWidth(std::string_view text, const TextAttributes& attributes) const override {
    auto found = widths.find(std::string(text));
    return found != widths.end() ? found->second : FixedTextLayout::lineWidth(text, attributes);
  }
  std::map<std::string, float> widths;
};

class TimelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TimeZone::resetDefault();
    CalloutQueue::resetForTesting();
    // One hour on a view 1000 points wide: k = 1000/3600 points per second, O = -360 s.
    defaults_.setInteger(kHoursLookAheadValue, 1);
    defaults_.setInteger(kLookaheadUnit, 2);
    defaults_.setBool(kGoingLeft, true);
    defaults_.setBool(kShowDateValue, false);
    defaults_.setBool(kShowTimeToGoValue, false);
    defaults_.setBool(kDrawProportionalValue, true);
    defaults_.setFloat(kAlphaValue, 1);
  }
  void TearDown() override {
    view_.reset();
    CalloutQueue::resetForTesting();
    TimeZone::resetDefault();
  }

  TimelineView& makeView(Rect frame = {0, 0, 1000, 300}) {
    view_ = std::make_unique<TimelineView>(
        frame, nullptr, TimelineViewServices{&model_, &preferences_, &layout_, imageInfo_});
    return *view_;
  }

  // An occurrence starting `in` seconds from now and lasting `length` seconds; the calendar
  // event's duration is `duration` (the length when negative).
  std::shared_ptr<Occurrence> occurrence(const std::string& summary, double in, double length,
                                         double duration = -1) const {
    auto event = std::make_shared<Event>();
    event->setUid(summary);
    event->setSummary(summary);
    event->setDuration(duration < 0 ? length : duration);
    CalendarDate start(time_.now() + in, TimeZone::defaultZone());
    auto made = std::make_shared<Occurrence>(event, start, start.addingSeconds(length));
    made->setSummary(summary);
    return made;
  }

  // An all-day occurrence of whole days, starting at local midnight `fromToday` days from today.
  std::shared_ptr<Occurrence> allDay(const std::string& summary, int fromToday,
                                     int days = 1) const {
    CalendarDate today(time_.now(), TimeZone::defaultZone());
    CalendarDate start = CalendarDate::fromFields(today.year(), today.month(), today.day(), 0, 0, 0,
                                                  TimeZone::defaultZone())
                             .addingDays(fromToday);
    CalendarDate end = start.addingDays(days);
    auto event = std::make_shared<Event>();
    event->setUid(summary);
    event->setSummary(summary);
    event->setAllDayEvent(true);
    event->setDuration(end.secondsSince(start));
    auto made = std::make_shared<AllDayOccurrence>(event, start, end);
    made->setSummary(summary);
    return made;
  }

  EventCell* cell(const std::string& summary) const {
    for (const auto& cell : view_->displayEvents())
      if (cell->summary() == summary) return cell.get();
    return nullptr;
  }

  ScopedEnv tz_{"TZ", "UTC"};
  TempDir config_;
  ScopedEnv xdg_{"XDG_CONFIG_HOME", config_.path()};
  mutable VirtualTime time_;
  const double now_ = time_.now();
  TestStore store_;
  DefaultsStore defaults_;
  Preferences preferences_{defaults_};
  DataModel model_{store_.location(), &defaults_, false};
  ChosenWidthsLayout layout_;
  const ImageInfo* imageInfo_ = nullptr;
  std::unique_ptr<TimelineView> view_;
};

}  // namespace tw::test
