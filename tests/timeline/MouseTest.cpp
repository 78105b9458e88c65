// The timeline view's mouse: hit testing, clicks, double clicks, and a panel's drag and resize,
// with synthetic events on virtual time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/NotificationCenter.h"
#include "calendar/AllDayOccurrence.h"
#include "calendar/BirthdayEvent.h"
#include "calendar/CalendarColours.h"
#include "calendar/Todo.h"
#include "headless/RecordingScriptRunner.h"
#include "model/Notifications.h"
#include "tests/timeline/TimelineTestSupport.h"
#include "timeline/TimelineViewPanels.h"
#include "ui/FullScreenViewState.h"
#include "ui/ViewHost.h"
#include "ui/WindowService.h"

namespace tw {
namespace {

class FixedSource : public PanelDataSource {
 public:
  TodoList getTodos() override { return todos; }
  OccurrenceList getSpecialEvents() override { return {}; }
  TodoList todos;
};

// Counts real closings: a close while the view is already down leaves the count alone, so a
// gesture that asks twice still gives 1. Tests set the flag by hand to bring the view up again.
struct FakeFullScreenView : FullScreenViewState {
  bool isFullScreenViewShown() const override { return up; }
  void closeFullScreenView() override {
    if (up) ++closed;
    up = false;
  }
  bool up = false;
  int closed = 0;
};

// Records the rectangles the view asks to have drawn again.
struct RecordingHost : ViewHost {
  // A request to repaint the whole view is recorded as a rectangle of -1s, which cannot equal a
  // panel's drawing bounds, so a test expecting a panel's rectangle fails if the view repaints
  // everything instead.
  void viewNeedsDisplay(View&) override { rects.push_back({-1, -1, -1, -1}); }
  void viewNeedsDisplayInRect(View&, const Rect& rect) override { rects.push_back(rect); }
  Window* hostWindow() const override { return nullptr; }
  void forgetView(View&) override {}
  std::vector<Rect> rects;
};

// A 1000 x 500 timeline with both panels where a user placed them: the todo panel at
// (100, 100, 250, 300) with two rows, the special events panel at (400, 100, 250, 300).
class MouseTest : public test::TimelineTest {
 protected:
  // Written without spaces, unlike the panel's own saving: a saved place shows as another text.
  static constexpr const char* kTodoPlace = "{{100,100},{250,300}}";
  static constexpr const char* kSpecialPlace = "{{400,100},{250,300}}";
  static constexpr Rect kTodoBounds{100, 100, 250, 300};
  static constexpr Rect kSpecialBounds{400, 100, 250, 300};
  void SetUp() override {
    TimelineTest::SetUp();
    for (const char* summary : {"first", "second"}) {
      auto todo = std::make_shared<Todo>();
      todo->addProperty(std::string("SUMMARY:") + summary);
      todo->setUid(summary);
      source_.todos.push_back(todo);
    }
    FullScreenViewState::install(&fullScreen_);
    defaults_.setString(kTodoPanelFrame, kTodoPlace);
    defaults_.setString(kSpecialEventsPanelFrame, kSpecialPlace);
    makeView({0, 0, 1000, 500});
    view_->setPanels(std::make_unique<TimelineViewPanels>(*view_, nullptr, &source_));
    DoubleClickServices services;
    services.runner = &runner_;
    view_->setDoubleClickServices(services);
  }
  // The view goes first: its panels and double click services point at the source and the runner,
  // members of this class that are destroyed before those of the base. The full-screen state is
  // uninstalled because the global pointer would otherwise outlive this fixture.
  void TearDown() override {
    view_.reset();
    FullScreenViewState::install(nullptr);
    TimelineTest::TearDown();
  }

  Panel* todo() const {
    return static_cast<TimelineViewPanels*>(view_->panels())->panels().todoListPanel();
  }
  Panel* special() const {
    return static_cast<TimelineViewPanels*>(view_->panels())->panels().specialEventListPanel();
  }

  // The click count defaults to 0, which is what drags and plain moves carry here; presses and
  // releases pass their own.
  static MouseEvent event(MouseEventType type, Point p, int clicks = 0) {
    MouseEvent made;
    made.type = type;
    made.location = p;
    made.clickCount = clicks;
    made.button = MouseButton::Left;
    return made;
  }
  void press(Point p, int clicks = 1) {
    view_->mouseDown(event(MouseEventType::LeftMouseDown, p, clicks));
  }
  void drag(Point p) { view_->mouseDragged(event(MouseEventType::LeftMouseDragged, p)); }
  // The release carries a click count of 1 even inside a double click, so the view has to
  // recognise a double click by its press.
  void release(Point p, bool grabLost = false) {
    MouseEvent up = event(MouseEventType::LeftMouseUp, p, 1);
    up.grabLost = grabLost;
    view_->mouseUp(up);
  }
  void click(Point p, int clicks = 1) {
    press(p, clicks);
    release(p);
  }
  // Sends the full sequence of press 1, release, press 2, release. The first click takes effect by
  // itself, for instance by selecting a panel's row, before the second press arrives.
  void doubleClick(Point p) {
    click(p, 1);
    click(p, 2);
  }
  Cursor cursorAt(Point p) { return view_->validCursors().cursorAt(p); }

  FixedSource source_;
  RecordingScriptRunner runner_;
  FakeFullScreenView fullScreen_;
};

TEST_F(MouseTest, HitTestingTakesTheSpecialPanelThenTheCellsThenTheTodoPanel) {
  view_->newEvents({occurrence("meeting", 600, 600)}, false);
  const Rect c = cell("meeting")->bounds();
  const Point inCell{c.x + c.width / 2, c.y + c.height / 2};
  ASSERT_TRUE(c.contains(inCell));
  const Rect around{c.x - 20, c.y - 20, c.width + 40, c.height + 40};
  todo()->setBounds(around);
  special()->setBounds({800, 50, 150, 150});

  EXPECT_EQ(view_->graphicUnderPoint(inCell), cell("meeting")) << "cells before the todo panel";
  EXPECT_EQ(view_->graphicUnderPoint({c.x - 10, inCell.y}), todo());
  EXPECT_EQ(view_->graphicUnderPoint({850, 100}), special());
  EXPECT_EQ(view_->graphicUnderPoint({990, 490}), nullptr);

  special()->setBounds(around);
  EXPECT_EQ(view_->graphicUnderPoint(inCell), special()) << "the special panel before cells";

  // Without panels only the cells are hit.
  defaults_.setBool(kEnableTodosValue, false);
  defaults_.setBool(kSpecialEventEnableValue, false);
  view_->enableTodoList();
  EXPECT_EQ(view_->graphicUnderPoint(inCell), cell("meeting"));
  EXPECT_EQ(view_->graphicUnderPoint({c.x - 10, inCell.y}), nullptr);
  EXPECT_TRUE(view_->acceptsFirstMouse(event(MouseEventType::LeftMouseDown, inCell, 1)));
}

TEST_F(MouseTest, AClickOnAPanelSelectsItsRowAndAClickOnACellOrAwayEndsTheSelection) {
  view_->newEvents({occurrence("meeting", 2400, 600)}, false);
  const Rect c = cell("meeting")->bounds();
  ASSERT_FALSE(todo()->bounds().contains({c.x + 1, c.y + 1}));
  click({150, 390});  // the first row, at the panel's top
  EXPECT_TRUE(todo()->selected());
  EXPECT_EQ(todo()->currentSelectedItem(), 0);
  EXPECT_EQ(todo()->bounds(), kTodoBounds) << "a click moves nothing";

  click({c.x + 1, c.y + 1});
  EXPECT_FALSE(todo()->selected());
  EXPECT_EQ(todo()->currentSelectedItem(), -1);

  // The application left: the selection ends.
  click({150, 390});
  ASSERT_TRUE(todo()->selected());
  // The selection has to end within the post itself, with no mouse event or timer in between.
  NotificationCenter::Global().post(kApplicationDidResignActiveNotification);
  EXPECT_FALSE(todo()->selected());
}

// The point (990, 490) is in the top right corner, clear of both panels, and this test adds no
// cells, so the click hits nothing.
TEST_F(MouseTest, AClickOnNothingClosesOnlyTheHotKeyView) {
  click({990, 490});
  EXPECT_EQ(fullScreen_.closed, 0);
  fullScreen_.up = true;
  click({990, 490});
  EXPECT_EQ(fullScreen_.closed, 1);
  EXPECT_FALSE(fullScreen_.up);
  // A click on a panel leaves it up.
  fullScreen_.up = true;
  click({150, 390});
  EXPECT_TRUE(fullScreen_.up);
}

// Each step moves the pointer by 5 points, past the threshold for a drag from the first step on,
// so the panel is expected at x 105, 110 and so on up to 130.
TEST_F(MouseTest, ADragOf30PointsMovesThePanelBy30InStepsAndStaysInsideTheView) {
  RecordingHost host;
  view_->attachToHost(&host);
  const Rect start = todo()->bounds();
  press({200, 200});
  EXPECT_EQ(view_->mouseTracking(), TimelineView::MouseTracking::Pressed);
  for (int step = 1; step <= 6; ++step) {
    host.rects.clear();
    // Taken before the drag, because afterwards the panel only knows its new place, and the old
    // one is needed to check that it is repainted.
    const Rect before = todo()->drawingBounds();
    drag({200.0f + 5 * step, 200});
    EXPECT_EQ(todo()->bounds().x, start.x + 5 * step) << "step " << step;
    ASSERT_FALSE(host.rects.empty());
    EXPECT_EQ(host.rects.front(), before) << "the old place is repainted first";
    EXPECT_EQ(host.rects.back(), todo()->drawingBounds()) << "and the new place last";
  }
  EXPECT_EQ(view_->mouseTracking(), TimelineView::MouseTracking::Dragging);
  EXPECT_EQ(cursorAt({230, 200}), Cursor::ClosedHand);
  EXPECT_FALSE(todo()->selected()) << "a drag ends the selection";
  // The last drag was at (230, 200), so the 30 points upwards come from the release alone: the
  // panel ends at (130, 130) and that place is saved.
  release({230, 230});
  EXPECT_EQ(todo()->bounds(), (Rect{start.x + 30, start.y + 30, start.width, start.height}))
      << "the release's place counts";
  EXPECT_EQ(view_->mouseTracking(), TimelineView::MouseTracking::None);
  EXPECT_EQ(cursorAt({230, 230}), Cursor::OpenHand);
  EXPECT_EQ(defaults_.stringForKey(kTodoPanelFrame), "{{130, 130}, {250, 300}}");
  // The host is a local object while the view lives until TearDown, so it must be detached before
  // the test returns.
  view_->detachFromHost(&host);

  // Far past the top-right corner: the panel stops 1 point inside the view.
  press({200, 200});
  // Unclamped, the pointer's 2000 and 1000 points would put the origin at (2130, 1130). Clamping
  // by the panel's size and the 1 point margin gives x = 1000 - 1 - 250 = 749 and y = 500 - 1 -
  // 300 = 199.
  drag({2200, 1200});
  release({2200, 1200});
  EXPECT_EQ(todo()->bounds(), (Rect{1000 - 1 - 250, 500 - 1 - 300, 250, 300}));
}

TEST_F(MouseTest, AOnePointJiggleSelectsWithoutMovingOrTheGrabCursor) {
  const Rect start = todo()->bounds();
  press({150, 390});
  // Each point is at most 1 point from the press on either axis, although neighbouring points lie
  // up to 2 apart. Measuring from the previous point would start a drag here.
  for (Point p : {Point{151, 391}, Point{149, 389}, Point{151, 389}, Point{150, 390}}) {
    drag(p);
    EXPECT_EQ(cursorAt(p), Cursor::OpenHand);
  }
  EXPECT_EQ(view_->mouseTracking(), TimelineView::MouseTracking::Pressed);
  release({151, 391});
  EXPECT_EQ(todo()->bounds(), start);
  EXPECT_TRUE(todo()->selected());
  EXPECT_EQ(todo()->currentSelectedItem(), 0);
  EXPECT_EQ(defaults_.stringForKey(kTodoPanelFrame), kTodoPlace) << "no place saved";

  // The threshold counts from the press, not from the last small step.
  press({150, 390});
  drag({151.5f, 390});
  // This step is just 0.5 from the last one but 2 from the press, so the drag begins, and the
  // panel moves by the whole 2 points, not by the part beyond the threshold.
  drag({152, 390});
  EXPECT_EQ(todo()->bounds().x, start.x + 2);
  release({152, 390});
}

// The press is 5 points inside the bottom right corner, at (345, 105), which starts a resize where
// a press further inside starts a move.
TEST_F(MouseTest, ACornerDragResizesAndStopsAtTheMinimumSize) {
  const Rect start = todo()->bounds();  // (100, 100, 250, 300)
  const Size min = todo()->minSize();
  press({start.maxX() - 5, start.y + 5});
  EXPECT_EQ(view_->mouseTracking(), TimelineView::MouseTracking::Resizing);
  EXPECT_EQ(cursorAt({start.maxX() - 5, start.y + 5}), Cursor::SouthEastResize);
  // The corner goes to the pointer itself, without keeping the 5 point offset of the press: width
  // 300 - 100 = 200, bottom at 150, and height 400 - 150 = 250 as the top stays at 400.
  drag({300, 150});
  EXPECT_EQ(todo()->bounds(), (Rect{100, 150, 200, 250}));
  // The pointer is now left of the panel's left edge and 20 points below its top, which would give
  // a width of -80 and a height of 20; both are held at the minimum, and the origin's y follows
  // from the fixed top.
  drag({20, 380});
  release({0, 390});
  const Rect end = todo()->bounds();
  EXPECT_EQ(end.x, start.x);
  EXPECT_EQ(end.maxY(), start.maxY()) << "the top-left corner stays";
  EXPECT_EQ(end.width, min.width);
  EXPECT_EQ(end.height, min.height);
  EXPECT_EQ(view_->mouseTracking(), TimelineView::MouseTracking::None);
  EXPECT_EQ(cursorAt({110, 390}), Cursor::OpenHand);
}

// Three ways a drag can end without an ordinary release. The panel's place carries over from one
// part to the next: x 100, then 120, then 130.
TEST_F(MouseTest, ALostGrabOrAPanelSwitchedOffEndsTheDragAsAReleaseWould) {
  press({200, 200});
  drag({220, 200});
  release({220, 200}, /*grabLost=*/true);
  EXPECT_EQ(view_->mouseTracking(), TimelineView::MouseTracking::None);
  EXPECT_EQ(todo()->bounds().x, 120);
  EXPECT_EQ(cursorAt({220, 200}), Cursor::OpenHand);
  EXPECT_EQ(defaults_.stringForKey(kTodoPanelFrame), "{{120, 100}, {250, 300}}");

  // A release that never came (the view went to another window): the next plain move ends it.
  press({200, 200});
  drag({210, 200});
  EXPECT_EQ(cursorAt({210, 200}), Cursor::ClosedHand);
  // The plain move ends the drag but does not carry the panel along: x stays at 120 + 10 = 130
  // although the pointer has gone on to 240.
  view_->mouseMoved(event(MouseEventType::MouseMoved, {240, 200}));
  EXPECT_EQ(view_->mouseTracking(), TimelineView::MouseTracking::None);
  EXPECT_EQ(cursorAt({240, 200}), Cursor::OpenHand);
  EXPECT_EQ(todo()->bounds().x, 130);

  // The todo list switched off in the middle of a drag.
  press({200, 200});
  drag({230, 200});
  defaults_.setBool(kEnableTodosValue, false);
  view_->enableTodoList();
  ASSERT_FALSE(todo());
  // The view is still tracking when its panel disappears. This drag and the release after it must
  // cope with a panel that no longer exists, and must not pass the drag on to the special panel.
  drag({260, 200});
  EXPECT_EQ(view_->mouseTracking(), TimelineView::MouseTracking::None);
  release({260, 200});
  EXPECT_EQ(cursorAt({260, 200}), Cursor::Arrow);
  EXPECT_EQ(special()->bounds(), kSpecialBounds);
}

// The event is built by hand so that its uid and calendar key are known and can be found again in
// the recorded script. The local named event hides the fixture's helper of that name within this
// test.
TEST_F(MouseTest, ADoubleClickOnACellRunsItsScriptOnceAndClosesTheHotKeyView) {
  auto colours = std::make_shared<CalendarColours>("#0E61B9", "Work-Key");
  auto event = std::make_shared<Event>(colours);
  event->setUid("meeting-uid");
  event->setSummary("meeting");
  event->setDuration(600);
  CalendarDate start(time_.now() + 600, TimeZone::defaultZone());
  auto made = std::make_shared<Occurrence>(event, start, start.addingSeconds(600));
  made->setSummary("meeting");
  view_->newEvents({made}, false);
  const Rect c = cell("meeting")->bounds();
  const Point p{c.x + 2, c.y + 2};

  fullScreen_.up = true;
  doubleClick(p);
  ASSERT_EQ(runner_.scripts.size(), 1u);
  EXPECT_EQ(runner_.scripts[0].calendarKey, "Work-Key");
  EXPECT_EQ(runner_.scripts[0].uid, "meeting-uid");
  EXPECT_EQ(runner_.scripts[0].kind, "event");
  // The event does not recur, so the script gets no date; the recurring event in the next test
  // gets its occurrence's start.
  EXPECT_EQ(runner_.scripts[0].date, "");
  EXPECT_NE(runner_.scripts[0].scriptText.find("\"meeting-uid\""), std::string::npos);
  EXPECT_EQ(fullScreen_.closed, 1);

  // The third press of a triple click belongs to the same double click.
  click(p, 3);
  EXPECT_EQ(runner_.scripts.size(), 1u);
}

// Two cells that take different routes: the weekly event goes to the script runner with a date,
// the birthday goes to the runner's list of people. The local named occurrence hides the fixture's
// helper.
TEST_F(MouseTest, ADoubleClickOnARecurringEventShowsItsDayAndOnABirthdayTheCard) {
  auto weekly = std::make_shared<Event>(std::make_shared<CalendarColours>("#0E61B9", "K"));
  weekly->setUid("weekly");
  weekly->addRRule({"FREQ=WEEKLY"});
  weekly->setDuration(600);
  CalendarDate start(time_.now() + 600, TimeZone::defaultZone());
  auto occurrence = std::make_shared<Occurrence>(weekly, start, start.addingSeconds(600));
  occurrence->setSummary("weekly");
  // A birthday of the address book's (as the birthdays calendar makes them).
  auto shown = allDay("Ann's Birthday", 0);
  auto card = std::make_shared<BirthdayEvent>(std::make_shared<CalendarColours>("#0E61B9", "B"),
                                              "Ann", shown->getStart());
  // The part after the scheme is what ties the event to the address book: it matches the card's
  // UID line, and the runner is expected to receive just ann-card.
  card->setUid("addressbook://ann-card");
  card->setSummary("Ann's Birthday");
  card->setAllDayEvent(true);
  card->setDuration(86400);
  // The all-day helper's occurrence lends its start only; this one pairs the same day with the
  // birthday event, since the double click depends on the event's kind.
  auto birthday =
      std::make_shared<AllDayOccurrence>(card, shown->getStart(), shown->getStart().addingDays(1));
  birthday->setSummary("Ann's Birthday");
  // The card's file and name come from the address book of the store's reading.
  const std::string cardFile = store_.location().addressBookPath + "/ann.vcf";
  std::filesystem::create_directories(store_.location().addressBookPath);
  std::ofstream(cardFile) << "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ann-card\r\nN:Lee;Ann;;;\r\n"
                             "FN:Ann Lee\r\nBDAY:1990-03-17\r\nEND:VCARD\r\n";
  view_->newEvents({occurrence, birthday}, false);
  ASSERT_TRUE(cell("weekly") && cell("Ann's Birthday"));

  fullScreen_.up = true;
  const Rect w = cell("weekly")->bounds();
  doubleClick({w.x + 2, w.y + 2});
  ASSERT_EQ(runner_.scripts.size(), 1u);
  EXPECT_EQ(runner_.scripts[0].date, start.iso8601());
  EXPECT_NE(runner_.scripts[0].scriptText.find("view calendar at date"), std::string::npos);
  EXPECT_EQ(fullScreen_.closed, 1);

  // Brought up again because the weekly event's double click closed it; otherwise the last check
  // could not tell whether the birthday leaves it up.
  fullScreen_.up = true;
  const Rect b = cell("Ann's Birthday")->bounds();
  doubleClick({b.x + 2, b.y + 2});
  ASSERT_EQ(runner_.people.size(), 1u);
  EXPECT_EQ(runner_.people[0].uid, "ann-card");
  EXPECT_EQ(runner_.people[0].file, cardFile);
  // The name is the card's FN line, not the shorter name given to the birthday event.
  EXPECT_EQ(runner_.people[0].name, "Ann Lee");
  EXPECT_EQ(runner_.scripts.size(), 1u);
  EXPECT_TRUE(fullScreen_.up) << "a birthday's card leaves the full-screen view up";
}

TEST_F(MouseTest, ADoubleClickOnAPanelShowsTheRowItsFirstClickSelected) {
  doubleClick({150, 390});
  ASSERT_EQ(runner_.scripts.size(), 1u);
  EXPECT_EQ(runner_.scripts[0].uid, "first");
  EXPECT_EQ(runner_.scripts[0].kind, "todo");
  EXPECT_EQ(view_->mouseTracking(), TimelineView::MouseTracking::None)
      << "the double click's press starts no drag";
  EXPECT_EQ(todo()->bounds(), kTodoBounds);
}

}  // namespace
}  // namespace tw
