/*
 * Tests the timeline view on virtual time: how it maps time to position, reacts to changed
 * settings, moves and drops its cells, handles resizing and calls its panels. Unless a test sets
 * otherwise, the view shows one hour on 1000 points, so a point stands for 3.6 seconds. Cells come
 * from the data model's delivery or straight from newEvents(). Changed settings are written to
 * `defaults_` and mostly announced with post(), while timed work runs as the test advances
 * `time_`.
 */
#include "timeline/TimelineView.h"

#include <gtest/gtest.h>

#include "base/NotificationCenter.h"
#include "model/Notifications.h"
#include "tests/timeline/TimelineTestSupport.h"
#include "timeline/TimelinePanels.h"
#include "timeline/TimelineView.h"

namespace tw {
namespace {

using test::RecordingView;
using test::TimelineTest;

class TimelineViewTest : public TimelineTest {
 protected:
  // Takes a bare number rather than the enumeration, so tests can also send codes without a
  // meaning, such as -1.
  void post(long long what) {
    NotificationCenter::Global().post(
        notifications::kDisplayUpdate, nullptr,
        PlistValue::dictionary({{std::string(notifications::kWhat), PlistValue::integer(what)}}));
  }
  // Seconds until the view's pending movement callout, looked up by the view's address and the
  // callout's name. The teardown test shows that 2147483647 is the answer when nothing is pending.
  int movementDueIn() const {
    return CalloutQueue::Global().timeOfNextFireOfObject(
        view_.get(), TimelineView::kDoMovementUpdatingAndReSchedule);
  }
};

TEST_F(TimelineViewTest, MapsTimeToPositionWithTheFinishLineATenthIn) {
  makeView();
  EXPECT_DOUBLE_EQ(view_->displayTimeSpan(), 3600);
  // The long constant is the float 0.1 widened to double; a plain 0.1 would give a slightly
  // different product and could fail the exact comparison.
  EXPECT_DOUBLE_EQ(view_->displayTimeOffset(), 3600 * -0.10000000149011612);
  // Position is (t + 360) / 3.6: now gives 360 / 3.6 = 100, and 1800 s gives 2160 / 3.6 = 600.
  EXPECT_NEAR(view_->xForSecondsFromNow(0), 100, 1e-4);
  EXPECT_NEAR(view_->xForSecondsFromNow(1800), 600, 1e-4);
  // The window of one hour: from 6 minutes ago to 55 minutes from now.
  EXPECT_NEAR(view_->earliestDisplayInstant() - now_, -360, 1e-4);
  // The far bound lies a minute beyond the span's own end, which is at -360 + 3600 = 3240 s.
  EXPECT_NEAR(view_->latestDisplayInstant() - now_, 3300, 1e-4);
  EXPECT_NEAR(view_->latestDisplayDate().instant() - now_, 3300, 1e-3);
  defaults_.setBool(kGoingLeft, false);
  post(5);
  // Running the other way mirrors the position: 1000 - 100 = 900.
  EXPECT_NEAR(view_->xForSecondsFromNow(0), 900, 1e-4);
}

TEST_F(TimelineViewTest, RegistersWithTheDataModelAndLeavesItAtTeardown) {
  store_.event("soon.ics", "soon", now_ + 600, now_ + 1200);
  store_.event("later.ics", "later", now_ + 3500, now_ + 3600);
  // The address is kept in a plain pointer because the last check needs it after the view is
  // destroyed. There it serves as a lookup key and is not dereferenced.
  TimelineView* view = new TimelineView({0, 0, 1000, 300}, nullptr,
                                        TimelineViewServices{&model_, &preferences_, &layout_});
  view_.reset(view);
  ASSERT_EQ(model_.myViewArray().size(), 1u);
  ASSERT_EQ(view->displayEvents().size(), 1u) << "the first delivery fills the view";
  // "later" starts at 3500 s, past the view's far bound of 3300 s, so it is not among the cells.
  EXPECT_EQ(view->displayEvents().front()->summary(), "soon");
  EXPECT_EQ(view->queue().count(), 1u);
  view_.reset();
  EXPECT_TRUE(model_.myViewArray().empty());
  EXPECT_EQ(CalloutQueue::Global().timeOfNextFireOfObject(view, ""), 2147483647);
}

TEST_F(TimelineViewTest, ALookAheadOfZeroOrLessShowsOneHour) {
  defaults_.setInteger(kHoursLookAheadValue, 0);
  makeView();
  EXPECT_DOUBLE_EQ(view_->displayTimeSpan(), 3600);
  defaults_.setInteger(kHoursLookAheadValue, -5);
  post(2);
  EXPECT_DOUBLE_EQ(view_->displayTimeSpan(), 3600);
  // -5 hours are -18000 s. The view applies its one-hour minimum for itself, and the preference
  // keeps reporting what was stored.
  EXPECT_EQ(preferences_.lookaheadSeconds(), -18000) << "the stored value is left alone";
}

TEST_F(TimelineViewTest, ALongerLookAheadWidensTheModelAndAShorterOneOnlyReArmsTheMovement) {
  defaults_.setInteger(kHoursLookAheadValue, 24);
  makeView();
  // A second view on the same model: a delivery recorded here shows that the model searched again,
  // which the timeline view alone would not reveal.
  RecordingView other(-60, 60);
  model_.addView(&other);
  // 24 hours on 1000 points are 86400 / 1000 = 86.4 s a point, cut to 86. A week gives 604800 /
  // 1000 = 604.8, cut to 604.
  EXPECT_EQ(movementDueIn(), 86);

  defaults_.setInteger(kHoursLookAheadValue, 168);
  post(2);
  EXPECT_EQ(movementDueIn(), 604);
  ASSERT_EQ(other.deliveries.size(), 1u) << "the model searched the wider window";
  EXPECT_FALSE(other.deliveries[0].trickle);

  defaults_.setInteger(kHoursLookAheadValue, 24);
  post(2);
  // The pending callout is replaced at once; otherwise it would still be due in 604 s.
  EXPECT_EQ(movementDueIn(), 86);
  EXPECT_EQ(other.deliveries.size(), 1u) << "a narrower window needs nothing new";
  // `other` is a local and the model belongs to the fixture, so it has to leave the model before
  // the test ends.
  model_.removeView(&other);
}

TEST_F(TimelineViewTest, EveryWhatCodeActsOnItsSettingAndPlacesTheCellsAgain) {
  makeView();
  view_->newEvents({occurrence("a", 600, 600)}, false);
  // This pointer is used through all the updates below, which must therefore change the existing
  // cell and not replace it.
  EventCell* a = cell("a");
  const float row = a->bounds().y;

  // `change` stores a setting, `changed` tells whether the view took it over after code `what` was
  // posted, and `rerender` whether the cell must then be marked for drawing.
  struct Case {
    long long what;
    std::function<void()> change;
    std::function<bool()> changed;
    bool rerender;
  };
  const Case cases[] = {
      {4, [&] { defaults_.setBool(kDrawProportionalValue, false); },
       [&] { return !view_->proportionalWidth(); }, true},
      {5, [&] { defaults_.setBool(kGoingLeft, false); }, [&] { return !view_->goingLeft(); }, true},
      {6, [&] { defaults_.setBool(kShowDateValue, true); }, [&] { return view_->displayDate(); },
       true},
      {7, [&] { defaults_.setBool(kShowTimeToGoValue, true); },
       [&] { return view_->displayToGo(); }, true},
      // The cells' texts are chosen for the opacity they show at: drawn again.
      {8, [&] { defaults_.setFloat(kAlphaValue, 0.5f); }, [&] { return view_->alpha() == 0.5f; },
       true},
      {10, [&] { defaults_.setColour(kFinishLineColour, Colour::rgb(1, 0, 0)); },
       [&] { return view_->finishLineColour() == preferences_.finishLineColour(); }, true},
      {11, [&] { defaults_.setColour(kNormalWindowBackground, Colour::rgb(0, 0, 1)); },
       [&] { return view_->backgroundColour() == Colour::rgb(0, 0, 1); }, true},
      {17, [&] { defaults_.setInteger(kHowTimedEventsEnter, 0); },
       [&] { return view_->howBuildsEvents() == 0; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    // With an argument needsUpdate() sets the mark, without one it reads it. Clearing it and
    // moving the cell to 1234, far outside the 300-point view, ties what is seen afterwards to
    // this one post.
    a->needsUpdate(false);
    a->setYPos(1234);
    post(c.what);
    EXPECT_TRUE(c.changed());
    EXPECT_EQ(a->needsUpdate(), c.rerender);
    EXPECT_NE(a->bounds().y, 1234) << "placed again";
  }
  // Codes that change nothing still place again, and re-render nothing.
  defaults_.setBool(kGoingLeft, true);
  // The stored direction is true again, but code 5 is not sent, so goingLeft() must stay false:
  // these codes do not pick up a setting that belongs to another. No panels are set here, so the
  // panel codes among them find nothing to call.
  for (long long what : {3, 9, 14, 15, 18, -1, 0, 1, 12, 13, 16}) {
    SCOPED_TRACE(what);
    a->needsUpdate(false);
    a->setYPos(1234);
    post(what);
    EXPECT_FALSE(view_->goingLeft());
    EXPECT_FALSE(a->needsUpdate());
    EXPECT_NE(a->bounds().y, 1234);
  }
  (void)row;
}

TEST_F(TimelineViewTest, WhatElevenWithoutAStoredColourLeavesTheBackground) {
  makeView();
  // The fixture stores no background colour, so code 11 has nothing to take over. The green set
  // directly must survive, and the cells need no new drawing.
  view_->setBackgroundColour(Colour::rgb(0, 1, 0));
  view_->newEvents({occurrence("a", 600, 600)}, false);
  cell("a")->needsUpdate(false);
  post(11);
  EXPECT_EQ(view_->backgroundColour(), Colour::rgb(0, 1, 0));
  EXPECT_FALSE(cell("a")->needsUpdate());
}

// Records what the view asks of its panels.
class RecordingPanels : public TimelinePanels {
 public:
  // The calls go into a vector of the test, because the recorder itself is handed over to the
  // view.
  explicit RecordingPanels(std::vector<std::string>& calls) : calls_(calls) {}
  void enableTodoList(TimelineView&) override { calls_.push_back("enableTodoList"); }
  bool hasTodoList() const override { return true; }
  void setTodoBackgroundColour(const Colour& colour) override {
    calls_.push_back("setTodoBackgroundColour " + colour.hexRGB());
  }
  void setTodoCycleTime(long long seconds) override {
    calls_.push_back("setTodoCycleTime " + std::to_string(seconds));
  }
  void updateTodoTextColour() override { calls_.push_back("updateTodoTextColour"); }
  void updateTodos() override { calls_.push_back("updateTodos"); }
  void getSpecialEvents() override { calls_.push_back("getSpecialEvents"); }

 private:
  std::vector<std::string>& calls_;
};

TEST_F(TimelineViewTest, PanelCodesAndDeliveriesReachThePanels) {
  makeView();
  std::vector<std::string> calls;
  view_->setPanels(std::make_unique<RecordingPanels>(calls));
  defaults_.setColour(kTodoPanelBackground, Colour::rgb(1, 0, 0));
  defaults_.setInteger(kTodoCycleTimeValue, 7);
  for (long long what : {0, 1, 12, 13, 16}) post(what);
  view_->newEvents({}, false);
  view_->newEvents({}, true);
  // Five codes and two deliveries must give exactly these eight calls in this order, so an extra,
  // missing or swapped call fails the test.
  const std::vector<std::string> expected{
      "enableTodoList",       "setTodoBackgroundColour " + Colour::rgb(1, 0, 0).hexRGB(),
      "setTodoCycleTime 7",   "enableTodoList",
      "updateTodoTextColour", "updateTodos",
      "updateTodos",          "getSpecialEvents"};
  EXPECT_EQ(calls, expected);
}

TEST_F(TimelineViewTest, MovementIntervalIsSpanOverWidthInWholeSecondsFromOneTo10000) {
  struct Case {
    int hours;
    float width;
    int seconds;
  };
  // The quotient is cut, not rounded: 3600 / 1000 = 3.6 gives 3 and 3600 / 800 = 4.5 gives 4. 3600
  // / 5000 = 0.72 is raised to 1, and 604800 / 10 = 60480 is held at 10000. A width of zero, which
  // allows no division, gives 1.
  for (const Case& c : {Case{1, 1000, 3}, Case{1, 5000, 1}, Case{1, 800, 4}, Case{168, 1000, 604},
                        Case{168, 10, 10000}, Case{1, 0, 1}}) {
    defaults_.setInteger(kHoursLookAheadValue, c.hours);
    // A new view for each case, so the callout checked below is the one armed at construction.
    makeView({0, 0, c.width, 300});
    EXPECT_EQ(view_->movementInterval(), c.seconds) << c.hours << " h on " << c.width;
    EXPECT_EQ(movementDueIn(), c.seconds);
  }
}

TEST_F(TimelineViewTest, MovementRemovesEndedCellsThatLeftAndRendersCutCellsEveryTime) {
  makeView();
  // "leaving" ends 5 minutes from now; "inside" lies wholly within the view for the while.
  view_->newEvents({occurrence("leaving", -1200, 1500), occurrence("inside", 1200, 600)}, false);
  ASSERT_EQ(view_->displayEvents().size(), 2u);
  // Moves the cell out of its row, so the last check can tell that it was placed again.
  cell("inside")->setYPos(1234);
  int updates = 0;
  // Every 3 seconds. Between two updates the texts' renewals may mark cells too, so each step
  // looks at one more update at the same moment.
  while (cell("leaving") && updates < 400) {
    // The movement interval is 3 s at this width, so one step lets one scheduled update run. That
    // update may remove "leaving", hence the check before its cell is used again.
    time_.advance(3);
    ++updates;
    if (!cell("leaving")) break;
    cell("inside")->needsUpdate(false);
    cell("leaving")->needsUpdate(false);
    view_->doMovementUpdating();
    Rect r = cell("leaving")->bounds();
    // A cell is cut while the view's left edge runs through it. "inside" moves from about x = 433
    // to x = 250 during the loop and is not cut.
    const bool cut = r.x < 0 && r.x + r.width > 0;
    EXPECT_EQ(cell("leaving")->needsUpdate(), cut) << "at update " << updates;
    EXPECT_FALSE(cell("inside")->needsUpdate());
  }
  // It ended at 300 s, and at 660 s its trailing edge reached x = 0: gone at that update.
  EXPECT_EQ(updates, 220);
  ASSERT_EQ(view_->displayEvents().size(), 1u);
  EXPECT_FLOAT_EQ(cell("inside")->bounds().y, 301 - cell("inside")->bounds().height)
      << "the cells left are placed again";
}

TEST_F(TimelineViewTest, ALiveResizeKeepsTheRowsAndPlacesOnceAtItsEnd) {
  makeView();
  view_->newEvents({occurrence("a", 600, 600)}, false);
  const float row = cell("a")->bounds().y;
  for (int step = 1; step <= 5; ++step) {
    view_->hostResized({0, 0, 1000, 300.0f + 20 * step});
    EXPECT_TRUE(view_->resizing());
    EXPECT_FLOAT_EQ(cell("a")->bounds().y, row) << "no row changes during the drag";
    time_.advance(0.2);
  }
  // A full second has passed since the first step, yet the resize is still on: each step starts
  // the wait again. 0.2 s after the last step is too early, 0.31 s is enough.
  EXPECT_TRUE(view_->resizing());
  time_.advance(0.11);
  EXPECT_FALSE(view_->resizing());
  // The row follows the final height of 400: the cell's upper edge is at 401, one point past the
  // view, as it is at 201 after the frame of 200 below.
  EXPECT_FLOAT_EQ(cell("a")->bounds().y, 402 - cell("a")->bounds().height - 1);
  // A frame set by Tidewell itself places at once.
  view_->setFrame({0, 0, 1000, 200});
  EXPECT_FALSE(view_->resizing());
  EXPECT_FLOAT_EQ(cell("a")->bounds().y, 202 - cell("a")->bounds().height - 1);
}

TEST_F(TimelineViewTest, ShadowRenewalsFoldIntoOneAndThePhotoSettingIsObserved) {
  defaults_.setBool(kShowAddressBookPhoto, false);
  makeView();
  // Other timers may already be waiting, so the checks compare with this count instead of zero.
  std::size_t pending = time_.loop().pendingCount();
  view_->resetShadow();
  view_->resetShadow();
  view_->resetShadow();
  EXPECT_EQ(time_.loop().pendingCount(), pending + 1);
  time_.advance(0.01);
  EXPECT_EQ(time_.loop().pendingCount(), pending);

  EXPECT_FALSE(view_->showAddressBookPhoto());
  // No display update is posted here: the view must notice the changed setting by itself.
  defaults_.setBool(kShowAddressBookPhoto, true);
  EXPECT_TRUE(view_->showAddressBookPhoto());
}

}  // namespace
}  // namespace tw
