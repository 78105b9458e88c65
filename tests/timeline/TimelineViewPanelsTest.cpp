#include "timeline/TimelineViewPanels.h"

#include <gtest/gtest.h>

#include "backends/cairo/CairoImage.h"
#include "base/NotificationCenter.h"
#include "base/TimeZone.h"
#include "calendar/Todo.h"
#include "headless/FixedTextLayout.h"
#include "headless/VirtualTime.h"
#include "model/CalloutQueue.h"
#include "model/DataModel.h"
#include "model/Notifications.h"
#include "preferences/PreferenceKeys.h"
#include "preferences/Preferences.h"
#include "tests/support/DataModelTestStore.h"
#include "tests/support/PixelProbe.h"
#include "timeline/EventCell.h"
#include "timeline/TimelineView.h"
#include "ui/FullScreenViewState.h"
#include "ui/WindowService.h"

namespace tw {
namespace {

using test::at;
using test::near;

// Serves the panels fixed todos and special events.
class FixedSource : public PanelDataSource {
 public:
  TodoList getTodos() override { return todos; }
  OccurrenceList getSpecialEvents() override { return {}; }
  // Assigned directly by the tests. getTodos() hands out the list as it stands at the call, so a
  // later change shows once the panel asks again.
  TodoList todos;
};

// A timeline view over an empty store, with its panels.
class TimelineViewPanelsTest : public ::testing::Test {
 protected:
  // The body runs after the members are built, so TZ is already UTC when the default zone is
  // reset. The frames are stored here because the panels take their places from the settings when
  // makeView() builds them.
  TimelineViewPanelsTest() {
    TimeZone::resetDefault();
    CalloutQueue::resetForTesting();
    test::usePinnedFonts();
    // The panels where a user placed them; the default places have a test of their own.
    defaults_.setString(kTodoPanelFrame, "{{100, 100}, {250, 300}}");
    // Leaves a gap from x = 350 to x = 400 between the panels, which the pixel and cursor tests
    // probe at x = 375.
    defaults_.setString(kSpecialEventsPanelFrame, "{{400, 100}, {250, 300}}");
  }
  ~TimelineViewPanelsTest() override {
    // The view goes first, while the model, preferences, layout and source it was given pointers
    // to still exist.
    view_.reset();
    CalloutQueue::resetForTesting();
    TimeZone::resetDefault();
  }
  void makeView() {
    view_ = std::make_unique<TimelineView>(
        Rect{0, 0, 1000, 500}, nullptr,
        TimelineViewServices{&model_, &preferences_, &layout_, nullptr});
    auto panels = std::make_unique<TimelineViewPanels>(*view_, nullptr, &source_);
    // The plain pointer is taken before ownership moves to the view. It stays usable as long as
    // this view keeps these panels.
    panels_ = panels.get();
    view_->setPanels(std::move(panels));
  }
  void post(DisplayUpdateWhat what) {
    PlistValue::Dictionary info;
    info[std::string(notifications::kWhat)] = PlistValue::integer(static_cast<long long>(what));
    NotificationCenter::Global().post(notifications::kDisplayUpdate, nullptr,
                                      PlistValue::dictionary(std::move(info)));
  }
  // Null while the panel is switched off. The tests ask again after an update instead of keeping
  // the pointer, since a panel can be dropped and made anew.
  TodoPanel* todo() { return panels_->panels().todoListPanel(); }
  SpecialEventsPanel* special() { return panels_->panels().specialEventListPanel(); }

  test::ScopedEnv tz_{"TZ", "UTC"};
  VirtualTime time_;
  test::TestStore store_;
  DefaultsStore defaults_;
  Preferences preferences_{defaults_};
  DataModel model_{store_.location(), &defaults_, false};
  FixedTextLayout layout_;
  FixedSource source_;
  std::unique_ptr<TimelineView> view_;
  TimelineViewPanels* panels_ = nullptr;
};

TEST_F(TimelineViewPanelsTest, TheViewMakesAndDropsBothPanels) {
  // Without a stored frame the panel falls back to its default place.
  defaults_.removeObject(kTodoPanelFrame);
  makeView();
  ASSERT_TRUE(todo());
  ASSERT_TRUE(special());
  EXPECT_TRUE(todo()->atDefaultPlace());
  EXPECT_EQ(todo()->bounds(), (Rect{10, 10, 250, 200}));  // 40 % of the view's 500 points

  defaults_.setBool(kEnableTodosValue, false);
  post(DisplayUpdateWhat::PanelEnabled);
  EXPECT_FALSE(todo());
  EXPECT_TRUE(special());
  defaults_.setBool(kSpecialEventEnableValue, false);
  defaults_.setBool(kEnableTodosValue, true);
  defaults_.setString(kTodoPanelFrame, "{{300, 50}, {200, 200}}");
  post(DisplayUpdateWhat::PanelEnabled);
  ASSERT_TRUE(todo());
  EXPECT_FALSE(special());
  EXPECT_EQ(todo()->bounds(), (Rect{300, 50, 200, 200}));
}

TEST_F(TimelineViewPanelsTest, DisplayUpdatesReachTheTodoPanel) {
  makeView();
  defaults_.setColour(kTodoPanelBackground, Colour::rgb(0.2, 0.4, 0.6, 0.7));
  post(DisplayUpdateWhat::TodoBackgroundColour);
  EXPECT_EQ(todo()->backgroundColour(), Colour::rgb(0.2, 0.4, 0.6, 0.7));
  defaults_.setInteger(kTodoCycleTimeValue, 4);
  post(DisplayUpdateWhat::TodoCycleTime);
  EXPECT_EQ(todo()->cycleTime(), 4);
  defaults_.setBool(kFixedTextColour, true);
  post(DisplayUpdateWhat::TodoRowColours);
  EXPECT_TRUE(todo()->usesFixedTextColour());
  auto due = std::make_shared<Todo>();
  due->addProperty("SUMMARY:new");
  // Changing the source tells the panel nothing by itself; the update posted next makes it fetch
  // the list.
  source_.todos = {due};
  post(DisplayUpdateWhat::TodoLimit);
  EXPECT_EQ(todo()->itemsArray().size(), 1u);
}

// The panels' rows are composited over the view's background: a new background colour makes
// their pages again, with the text read against what now shows under them.
TEST_F(TimelineViewPanelsTest, ANewBackgroundColourMakesThePanelsPagesAgain) {
  makeView();
  auto before = todo()->tableImage();
  auto specialBefore = special()->tableImage();
  defaults_.setColour(kNormalWindowBackground, Colour::rgb(1, 1, 1));
  post(DisplayUpdateWhat::NormalWindowBackgroundColour);
  EXPECT_NE(todo()->tableImage(), before);
  EXPECT_NE(special()->tableImage(), specialBefore);
  // White at 0.64 over white: the page lies on white now.
  EXPECT_EQ(todo()->pageUnder(), Colour::rgb(1, 1, 1));
}

TEST_F(TimelineViewPanelsTest, LeavingTheApplicationOrTheHotKeyViewEndsTheSelection) {
  auto row = std::make_shared<Todo>();
  row->addProperty("SUMMARY:one");
  source_.todos = {row};
  makeView();
  for (std::string_view name :
       {kApplicationDidResignActiveNotification, kFullScreenViewDidChangeNotification}) {
    // The point lies 10 points inside the panel's edge at y = 400, on the first row. The selection
    // is made anew for both notifications, because the first one has already cleared it.
    todo()->selectEvent({150, 390});
    todo()->setSelected(true);
    special()->setSelected(true);
    ASSERT_EQ(todo()->currentSelectedItem(), 0);
    NotificationCenter::Global().post(name);
    EXPECT_FALSE(todo()->selected()) << name;
    EXPECT_EQ(todo()->currentSelectedItem(), -1) << name;
    EXPECT_FALSE(special()->selected()) << name;
  }
}

TEST_F(TimelineViewPanelsTest, TheViewPaintsItsPanelsAndTheirCursorAreas) {
  makeView();
  view_->setBackgroundColour(Colour::rgb(0, 0, 0, 0));  // a clear background: nothing behind
  auto frame = CairoImage::create({1000, 500});
  // The alpha expected below is 0.8 * 0.8 * 255 = 163.2, so 163. x = 200 and x = 500 lie in the
  // two panels and x = 375 in the gap, which stays clear.
  view_->drawRect(frame->context(), view_->bounds());
  // Both backgrounds, white at 0.8 alpha times the panels' 0.8 opacity, with nothing behind.
  EXPECT_TRUE(near(at(*frame, 200, 150), {255, 255, 255, 163}));
  EXPECT_TRUE(near(at(*frame, 500, 150), {255, 255, 255, 163}));
  EXPECT_TRUE(near(at(*frame, 375, 150), {0, 0, 0, 0}));

  // In the full-screen view they are drawn opaque whatever their opacity.
  struct HotKeyViewUp : FullScreenViewState {
    bool isFullScreenViewShown() const override { return true; }
    void closeFullScreenView() override {}
  } up;
  // `up` is a local object, so it is uninstalled right after the drawing, before it goes out of
  // scope and before other tests could see it.
  FullScreenViewState::install(&up);
  // A fresh image, so the result does not build up on the first drawing. With the panel opacity
  // out of play the alpha is 0.8 * 255 = 204.
  frame = CairoImage::create({1000, 500});
  view_->drawRect(frame->context(), view_->bounds());
  FullScreenViewState::install(nullptr);
  EXPECT_TRUE(near(at(*frame, 200, 150), {255, 255, 255, 204}));
  EXPECT_TRUE(near(at(*frame, 500, 150), {255, 255, 255, 204}));

  const auto& cursors = view_->validCursors();
  ASSERT_EQ(cursors.cursorRects().size(), 6u);
  EXPECT_EQ(cursors.cursorAt({345, 105}), Cursor::SouthEastResize);
  EXPECT_EQ(cursors.cursorAt({500, 300}), Cursor::OpenHand);
  EXPECT_EQ(cursors.cursorAt({375, 300}), Cursor::Arrow);
}

TEST_F(TimelineViewPanelsTest, TheTodoListLiesUnderTheCellsAndTheSpecialEventsOverThem) {
  store_.event("long.ics", "Long", time_.now() - 3600, time_.now() + 3 * 86400);
  defaults_.setFloat(kAlphaValue, 1);  // opaque cells hide what lies under them
  makeView();
  ASSERT_EQ(view_->displayEvents().size(), 1u);
  Rect cell = view_->displayEvents()[0]->bounds();
  // The panels laid over the cell below take 50 points in from either end, so a width over 120
  // keeps them apart. A height over 20 leaves them more than 10 points high.
  ASSERT_GT(cell.width, 120);
  ASSERT_GT(cell.height, 20);
  auto draw = [&] {
    auto frame = CairoImage::create({1000, 500});
    view_->drawRect(frame->context(), view_->bounds());
    return frame;
  };
  // Both points are 30 points in from an end of the cell, the middle of the 40-point panels placed
  // over it later.
  const Point underTodo{cell.x + 30, cell.y + cell.height / 2};
  const Point underSpecial{cell.maxX() - 30, cell.y + cell.height / 2};
  // The panels are first moved aside, so `alone` records the cell's own colours at both points.
  todo()->setBounds({600, 300, 100, 100});
  special()->setBounds({800, 300, 100, 100});
  auto alone = draw();

  // Each panel over a part of the cell, the todo list at its left, the special events at its
  // right: the cell hides the todo list, the special events hide the cell.
  todo()->setBounds({cell.x + 10, cell.y + 5, 40, cell.height - 10});
  special()->setBounds({cell.maxX() - 50, cell.y + 5, 40, cell.height - 10});
  auto both = draw();
  EXPECT_TRUE(near(at(*both, underTodo.x, underTodo.y), at(*alone, underTodo.x, underTodo.y)));
  // The alpha stays the panel's own 163. Blending over an opaque pixel would leave 255, so the
  // panel's pixels replace the cell's.
  EXPECT_TRUE(near(at(*both, underSpecial.x, underSpecial.y), {255, 255, 255, 163}));
  // Guards the check above: the cell by itself must not already have the panel's colour there.
  EXPECT_FALSE(near(at(*alone, underSpecial.x, underSpecial.y), {255, 255, 255, 163}));
}

}  // namespace
}  // namespace tw
