#include <gtest/gtest.h>

#include <algorithm>

#include "panels/PageCrossFade.h"
#include "panels/SpecialEventsPanel.h"
#include "panels/TodoPanel.h"
#include "preferences/PreferenceKeys.h"
#include "tests/panels/PanelTestSupport.h"

namespace tw {
namespace {

using test::todoFrom;

// Rows of the todo panel are 19 points high with a gap of 1 (one line of title, no due date):
// the default 250 x 300 panel shows 14 of them on a page.
class PanelTest : public test::PanelTest {
 protected:
  void addTodos(int count) {
    for (int i = 0; i < count; ++i) {
      char title[16];
      std::snprintf(title, sizeof title, "Todo %02d", i);
      source_.todos.push_back(todoFrom({std::string("SUMMARY:") + title, "PRIORITY:1"}));
    }
  }
  std::unique_ptr<TodoPanel> makePanel() {
    auto panel = std::make_unique<TodoPanel>(host_, defaults_, source_);
    panel->setTodos();
    return panel;
  }
  std::optional<std::string> savedRect() const { return defaults_.stringForKey(kTodoPanelFrame); }
};

TEST_F(PanelTest, BoundsAreKeptInsideTheView) {
  struct Case {
    Rect view, requested, expected;
  };
  const Case cases[] = {
      {{0, 0, 1000, 600}, {100, 100, 250, 300}, {100, 100, 250, 300}},  // inside: unchanged
      {{0, 0, 200, 150}, {100, 100, 250, 300}, {1, 1, 198, 148}},       // larger than the view
      {{0, 0, 1000, 600}, {900, 500, 250, 300}, {749, 299, 250, 300}},  // past the top right
      {{0, 0, 1000, 600}, {-50, -20, 250, 300}, {1, 1, 250, 300}},      // past the bottom left
  };
  for (const auto& c : cases) {
    host_.bounds = c.view;
    TodoPanel panel(host_, defaults_, source_);
    panel.setBounds(c.requested);
    EXPECT_EQ(panel.bounds(), c.expected) << NSStringFromRect(c.requested);
  }
}

TEST_F(PanelTest, ShrinkingIntoASmallViewKeepsTheSavedPlace) {
  defaults_.setString(kTodoPanelFrame, "{{600, 300}, {300, 250}}");
  host_.bounds = {0, 0, 300, 200};  // a small window, or render --width 300
  auto panel = makePanel();
  EXPECT_EQ(panel->bounds(), (Rect{1, 1, 298, 198}));
  EXPECT_EQ(savedRect(), "{{600, 300}, {300, 250}}");

  // The window grows again: the panel goes back to the place the user chose.
  host_.repaints.clear();
  host_.cursors.rebuildCursorRects({});
  host_.resize({0, 0, 1200, 800});
  EXPECT_EQ(panel->bounds(), (Rect{600, 300, 300, 250}));
  EXPECT_FALSE(host_.repaints.empty());
  EXPECT_FALSE(host_.cursors.cursorRectsValid()) << "the cursor areas follow the panel";
  EXPECT_EQ(savedRect(), "{{600, 300}, {300, 250}}");
}

TEST_F(PanelTest, SavedRectangleIsReadAndUnreadableTextGivesTheDefault) {
  defaults_.setString(kTodoPanelFrame, "{{20, 30}, {200, 100}}");
  EXPECT_EQ(makePanel()->bounds(), (Rect{20, 30, 200, 100}));
  for (const char* text : {"nothing here", "{{10, 10}, {0, 200}}", "{{10, 10}, {-5, 200}}",
                           "{{nan, 10}, {200, 200}}", "{{10, 10}, {inf, 200}}"}) {
    defaults_.setString(kTodoPanelFrame, text);
    auto panel = makePanel();
    EXPECT_TRUE(panel->atDefaultPlace()) << text;
    EXPECT_EQ(panel->bounds(), panel->defaultBounds()) << text;
  }
  defaults_.removeObject(kTodoPanelFrame);
  EXPECT_TRUE(makePanel()->atDefaultPlace());
}

// Placed nowhere by the user, the panels sit in the view's bottom corners and follow them, at
// most a share of a small view; a saved place is kept as it is.
TEST_F(PanelTest, DefaultPlacesAreTheBottomCornersOfTheView) {
  struct Case {
    Rect view, todo, special;
  } cases[] = {
      {{0, 0, 1280, 400}, {10, 10, 250, 160}, {1020, 10, 250, 160}},
      {{0, 0, 800, 200}, {10, 10, 240, 80}, {550, 10, 240, 80}},
      {{0, 0, 1920, 1080}, {10, 10, 250, 300}, {1660, 10, 250, 300}},
  };
  defaults_.removeObject(kTodoPanelFrame);
  defaults_.removeObject(kSpecialEventsPanelFrame);
  for (const auto& c : cases) {
    SCOPED_TRACE(NSStringFromRect(c.view));
    host_.bounds = c.view;
    TodoPanel todo(host_, defaults_, source_);
    SpecialEventsPanel special(host_, defaults_, source_);
    EXPECT_EQ(todo.bounds(), c.todo);
    EXPECT_EQ(special.bounds(), c.special);
    // The view grows: the default places follow their corners; nothing is saved.
    host_.resize({0, 0, c.view.width + 100, c.view.height});
    EXPECT_EQ(todo.bounds().x, c.todo.x);
    EXPECT_EQ(special.bounds().maxX(), c.special.maxX() + 100);
    EXPECT_EQ(todo.frameInView(c.view), c.todo);
  }
  EXPECT_FALSE(savedRect());
  EXPECT_FALSE(defaults_.stringForKey(kSpecialEventsPanelFrame));

  // Going right, the finish line is near the right edge: the panels trade corners at once, so
  // that the special-events panel, drawn over the line, stays off it.
  {
    host_.bounds = {0, 0, 1280, 400};
    TodoPanel todo(host_, defaults_, source_);
    SpecialEventsPanel special(host_, defaults_, source_);
    defaults_.setBool(kGoingLeft, false);
    EXPECT_EQ(todo.bounds(), (Rect{1020, 10, 250, 160}));
    EXPECT_EQ(special.bounds(), (Rect{10, 10, 250, 160}));
    defaults_.setBool(kGoingLeft, true);
    EXPECT_EQ(todo.bounds(), (Rect{10, 10, 250, 160}));
  }

  // A press that moves nothing keeps the default place; a move makes it the user's.
  host_.bounds = {0, 0, 1280, 400};
  auto panel = makePanel();
  panel->startBoundsManipulation();
  panel->moveBy(0, 0);
  panel->stopBoundsManipulation();
  EXPECT_TRUE(panel->atDefaultPlace());
  EXPECT_FALSE(savedRect());
  panel->startBoundsManipulation();
  panel->moveBy(30, 20);
  panel->stopBoundsManipulation();
  EXPECT_FALSE(panel->atDefaultPlace());
  EXPECT_EQ(savedRect(), "{{40, 30}, {250, 160}}");
  host_.resize({0, 0, 1600, 400});
  EXPECT_EQ(panel->bounds(), (Rect{40, 30, 250, 160}));
}

TEST_F(PanelTest, APlaceIsSavedOnceWhenTheUsersDragEnds) {
  auto panel = makePanel();
  int writes = 0;
  int token = defaults_.observe(kTodoPanelFrame, [&](std::string_view) { ++writes; });
  panel->startBoundsManipulation();
  Rect before = panel->drawingBounds();
  host_.repaints.clear();
  panel->moveBy(10, 5);
  EXPECT_NE(std::find(host_.repaints.begin(), host_.repaints.end(), before), host_.repaints.end())
      << "the place it left is repainted";
  for (int i = 1; i < 10; ++i) panel->moveBy(10, 5);
  EXPECT_EQ(writes, 0);
  panel->moveBy(2000, 0);  // pushed back 1 point inside the right edge
  panel->stopBoundsManipulation();
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(panel->bounds(), (Rect{749, 150, 250, 300}));
  EXPECT_EQ(savedRect(), "{{749, 150}, {250, 300}}");
  defaults_.stopObserving(token);

  // Where the user left it is where it stays when the window grows.
  host_.resize({0, 0, 3000, 600});
  EXPECT_EQ(panel->bounds(), (Rect{749, 150, 250, 300}));
}

TEST_F(PanelTest, ResizeKeepsTheTopLeftCornerTheMinimumAndTheViewsEdges) {
  auto panel = makePanel();  // (100, 100, 250, 300): top at 400
  Size min = panel->minSize();
  EXPECT_EQ(min, (Size{70, 3 * 15 + 10}));

  panel->resizeToPoint({120, 390});  // left of and above the minimum
  EXPECT_EQ(panel->bounds(), (Rect{100, 400 - min.height, 70, min.height}));

  panel->resizeToPoint({5000, -100});  // beyond the right edge and below the bottom
  EXPECT_EQ(panel->bounds(), (Rect{100, 1, 899, 399}));

  panel->resizeToPoint({400, 200});
  EXPECT_EQ(panel->bounds(), (Rect{100, 200, 300, 200}));
}

TEST_F(PanelTest, SelectingRowsOfThePage) {
  addTodos(3);
  auto panel = makePanel();  // rows from the top: 400..381, gap, 380..361, gap, 360..341
  panel->selectEvent({150, 390});
  EXPECT_EQ(panel->currentSelectedItem(), 0);
  panel->selectEvent({150, 370});
  EXPECT_EQ(panel->currentSelectedItem(), 1);
  panel->selectEvent({150, 200});  // below the last row
  EXPECT_EQ(panel->currentSelectedItem(), 1);
  panel->selectEvent({150, 380.5f});  // in the gap after the first row
  EXPECT_EQ(panel->currentSelectedItem(), 1);
  EXPECT_EQ(panel->uid(), source_.todos[1]->uidText());

  panel->setSelected(true);
  EXPECT_GT(panel->trackingRectTag(), 0);
  ASSERT_EQ(host_.cursors.trackingRects().size(), 1u);
  EXPECT_EQ(host_.cursors.trackingRects()[0].rect, panel->drawingBounds());

  // The pointer leaves the panel: the selection ends.
  host_.cursors.pointerMoved(Point{150, 300});
  host_.cursors.pointerMoved(Point{10, 10});
  EXPECT_FALSE(panel->selected());
  EXPECT_EQ(panel->currentSelectedItem(), -1);
  EXPECT_EQ(panel->calendarColours(), nullptr);
  EXPECT_EQ(panel->uid(), "");
}

TEST_F(PanelTest, DragCursorsAndCursorAreas) {
  auto panel = makePanel();
  panel->resetCursorRects();
  const auto& rects = host_.cursors.cursorRects();
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[0].rect, (Rect{340, 100, 10, 10}));
  EXPECT_EQ(rects[0].cursor, Cursor::SouthEastResize);
  EXPECT_EQ(rects[1].rect, (Rect{100, 100, 240, 300}));
  EXPECT_EQ(rects[2].rect, (Rect{340, 110, 10, 290}));
  EXPECT_EQ(rects[2].cursor, Cursor::OpenHand);

  EXPECT_TRUE(panel->resizeAreaUnderPoint({345, 105}));
  panel->setSelected(true);
  panel->startBoundsManipulation();
  EXPECT_FALSE(panel->selected());
  EXPECT_EQ(host_.cursors.cursorAt({0, 0}), Cursor::SouthEastResize);
  panel->stopBoundsManipulation();
  EXPECT_EQ(host_.cursors.cursorAt({0, 0}), Cursor::Arrow);
  EXPECT_FALSE(host_.cursors.cursorRectsValid());

  EXPECT_FALSE(panel->resizeAreaUnderPoint({200, 200}));
  panel->startBoundsManipulation();
  EXPECT_EQ(host_.cursors.cursorAt({0, 0}), Cursor::ClosedHand);
  panel->stopBoundsManipulation();

  host_.cursors.discardCursorRects();
  host_.onDesktop = true;
  panel->resetCursorRects();
  EXPECT_TRUE(host_.cursors.cursorRects().empty());
}

TEST_F(PanelTest, PagesCycleAndHoldStillUnderThePointer) {
  addTodos(20);
  auto panel = makePanel();
  ASSERT_EQ(panel->cycleTime(), 30);
  EXPECT_FLOAT_EQ(panel->heightOfItems(), 20 * 20 - 1);
  ASSERT_EQ(panel->tableImage()->rows.size(), 14u);
  EXPECT_EQ(panel->lastDrawnItem(), 13);

  time_.advance(30);
  ASSERT_TRUE(panel->inTransition());
  EXPECT_EQ(panel->firstItemIndex(), 13);
  EXPECT_EQ(panel->tableImage()->rows.front().index, 14);
  EXPECT_EQ(panel->tableImage()->rows.size(), 6u);
  EXPECT_EQ(panel->lastDrawnItem(), -1);  // the page reached the list's end
  time_.advance(1);
  EXPECT_FALSE(panel->inTransition());

  host_.pointer = Point{200, 200};  // resting on the panel
  time_.advance(29);
  time_.advance(60);
  EXPECT_FALSE(panel->inTransition());
  EXPECT_EQ(panel->tableImage()->rows.front().index, 14);

  host_.pointer = Point{800, 200};
  time_.advance(30);
  EXPECT_TRUE(panel->inTransition());
  EXPECT_EQ(panel->tableImage()->rows.front().index, 0);  // the first page again
}

TEST_F(PanelTest, WithFewerAnimationsPagesChangeAtOnce) {
  addTodos(20);
  host_.animates = false;
  auto panel = makePanel();
  time_.advance(30);
  EXPECT_FALSE(panel->inTransition()) << "no cross-fade";
  EXPECT_EQ(panel->tableImage()->rows.front().index, 14) << "the next page is shown";
  time_.advance(30);
  EXPECT_EQ(panel->tableImage()->rows.front().index, 0);
}

TEST_F(PanelTest, AListThatFitsNeverPagesAndShowsFromItsFirstRow) {
  addTodos(20);
  auto panel = makePanel();
  time_.advance(30);
  ASSERT_EQ(panel->firstItemIndex(), 13);
  time_.advance(1);
  source_.todos.resize(5);
  panel->setTodos();
  EXPECT_EQ(panel->firstItemIndex(), -1);
  EXPECT_EQ(panel->tableImage()->rows.front().index, 0);
  const int queries = host_.pointerQueries;
  time_.advance(300);
  EXPECT_FALSE(panel->inTransition());
  EXPECT_EQ(panel->tableImage()->rows.size(), 5u);
  EXPECT_EQ(host_.pointerQueries, queries) << "no page is due, so the pointer is not asked for";
}

TEST_F(PanelTest, CycleTimeBelowOneSecondIsOneSecond) {
  addTodos(20);
  auto panel = makePanel();
  panel->setCycleTime(0);
  EXPECT_EQ(panel->cycleTime(), 1);
  panel->setCycleTime(-5);
  EXPECT_EQ(panel->cycleTime(), 1);
  EXPECT_TRUE(panel->inTransition());  // restarting the cycle turns a page at once
  time_.advance(1);
  EXPECT_TRUE(panel->inTransition());  // the next page a second later
}

TEST_F(PanelTest, CrossFadeRunsSixFramesAndEndsWithoutBeingDrawn) {
  addTodos(20);
  auto panel = makePanel();
  panel->setCycleTime(3600);  // turns the first page at once
  auto transition = std::dynamic_pointer_cast<PageCrossFade>(panel->transitionAnimation());
  ASSERT_TRUE(transition);
  EXPECT_EQ(transition->oldImage()->rows.front().index, 0);
  EXPECT_EQ(transition->newImage()->rows.front().index, 14);
  EXPECT_EQ(panel->tableImage(), transition->newImage());

  host_.repaints.clear();
  time_.advance(0.45);
  EXPECT_NEAR(transition->fraction(), 0.5, 1e-6);
  EXPECT_EQ(host_.repaints.size(), 3u);
  EXPECT_EQ(host_.repaints.back(), panel->bounds());
  time_.advance(0.44);
  EXPECT_TRUE(panel->inTransition());
  EXPECT_EQ(host_.repaints.size(), 5u);
  time_.advance(0.02);  // 0.91 s: the sixth frame ended it
  EXPECT_EQ(host_.repaints.size(), 6u);
  EXPECT_FALSE(panel->inTransition());
  EXPECT_EQ(panel->transitionAnimation(), nullptr);
  EXPECT_FALSE(transition->running());
  EXPECT_DOUBLE_EQ(transition->fraction(), 1);
  time_.advance(10);
  EXPECT_EQ(host_.repaints.size(), 6u);
}

TEST_F(PanelTest, DroppingAPanelEndsItsTransitionAndTimers) {
  addTodos(20);
  std::size_t idle = time_.loop().pendingCount();
  auto panel = makePanel();
  panel->setCycleTime(3600);
  std::weak_ptr<PageTransition> transition = panel->transitionAnimation();
  ASSERT_FALSE(transition.expired());
  EXPECT_EQ(time_.loop().pendingCount(), idle + 2);  // the cycle and the frames
  panel.reset();
  EXPECT_TRUE(transition.expired());
  EXPECT_EQ(time_.loop().pendingCount(), idle);
  time_.advance(100);  // nothing fires into the dropped panel
}

TEST_F(PanelTest, ARowTallerThanThePageIsDrawnAloneAndTheCycleMovesOn) {
  source_.todos.push_back(todoFrom({"SUMMARY:Short", "PRIORITY:1"}));
  source_.todos.push_back(
      todoFrom({"SUMMARY:Has a due date", "PRIORITY:5", "DUE:20010910T120000Z"}));
  source_.todos.push_back(todoFrom({"SUMMARY:Last", "PRIORITY:6"}));
  auto panel = makePanel();
  panel->setBounds({100, 100, 250, 40});  // pages 38 high: the due row (34) and more do not fit
  ASSERT_FLOAT_EQ(panel->itemsArray()[1]->height(), 34);
  panel->setBounds({100, 100, 250, 30});  // pages 28 high: the due row is taller than a page

  std::vector<int> firstRows;
  for (int page = 0; page < 4; ++page) {
    const auto& image = panel->tableImage();
    ASSERT_FALSE(image->rows.empty()) << "page " << page;
    firstRows.push_back(image->rows.front().index);
    if (image->rows.front().index == 1) {
      EXPECT_EQ(image->rows.size(), 1u);
      EXPECT_TRUE(image->rows.front().cut);
    }
    panel->setImage(panel->nextImageForTable());
  }
  EXPECT_EQ(firstRows, (std::vector<int>{0, 1, 2, 0}));
}

}  // namespace
}  // namespace tw
