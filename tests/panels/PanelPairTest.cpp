#include <gtest/gtest.h>

#include "panels/PanelPair.h"
#include "preferences/PreferenceKeys.h"
#include "tests/panels/PanelTestSupport.h"

namespace tw {
namespace {

using test::todoFrom;

class PanelPairTest : public test::PanelTest {
 protected:
  // Built before a test's body runs, yet preferences set in the body still count, because the
  // panels are made only in enableTodoList.
  PanelPair panels_{host_, defaults_, source_};
};

TEST_F(PanelPairTest, SwitchedOnPanelsAreMadeWithTheirRows) {
  // Without a saved rectangle, each panel falls back to its default corner.
  defaults_.removeObject(kTodoPanelFrame);
  defaults_.removeObject(kSpecialEventsPanelFrame);
  source_.todos = {todoFrom({"SUMMARY:one"})};
  source_.specialEvents = {test::occurrenceAt("party", time_.now() + 3600)};
  panels_.enableTodoList();
  ASSERT_TRUE(panels_.todoListPanel());
  ASSERT_TRUE(panels_.specialEventListPanel());
  EXPECT_EQ(panels_.todoListPanel()->itemsArray().size(), 1u);
  EXPECT_EQ(panels_.specialEventListPanel()->itemsArray().size(), 1u);
  // Placed nowhere yet: the bottom corners of the 1000 x 600 view.
  EXPECT_EQ(panels_.todoListPanel()->bounds(), (Rect{10, 10, 250, 240}));
  // The height is two fifths of the view's 600, so 240; x is 1000 - 250 - 10 = 740.
  EXPECT_EQ(panels_.specialEventListPanel()->bounds(), (Rect{740, 10, 250, 240}));
}

TEST_F(PanelPairTest, DroppedAndMadeAgainFromTheSavedRectangle) {
  panels_.enableTodoList();
  auto* todo = panels_.todoListPanel();
  todo->startBoundsManipulation();
  todo->moveBy(50, 20);
  todo->stopBoundsManipulation();
  Rect moved = todo->drawingBounds();

  defaults_.setBool(kEnableTodosValue, false);
  // Forgets the repaints of the drag, so that the first one recorded comes from the drop.
  host_.repaints.clear();
  panels_.enableTodoList();
  EXPECT_FALSE(panels_.todoListPanel());
  EXPECT_TRUE(panels_.specialEventListPanel());
  ASSERT_FALSE(host_.repaints.empty());
  EXPECT_EQ(host_.repaints.front(), moved);
  EXPECT_TRUE(host_.cursors.trackingRects().empty());  // its tracking rectangle went with it

  defaults_.setBool(kEnableTodosValue, true);
  defaults_.setBool(kSpecialEventEnableValue, false);
  panels_.enableTodoList();
  ASSERT_TRUE(panels_.todoListPanel());
  EXPECT_FALSE(panels_.specialEventListPanel());
  // The drag's end saved (100 + 50, 100 + 20), and the new panel reads that place.
  EXPECT_EQ(panels_.todoListPanel()->bounds(), (Rect{150, 120, 250, 300}));
}

TEST_F(PanelPairTest, SettingsReachThePanelsThatAreThere) {
  // Without panels nothing happens.
  panels_.setTodoCycleTime(5);
  panels_.updateTodoTextColour();
  panels_.updateTodos();
  panels_.getSpecialEvents();

  panels_.enableTodoList();
  ASSERT_TRUE(panels_.hasTodoList());
  auto* todo = panels_.todoListPanel();
  panels_.setTodoBackgroundColour(Colour::rgb(0.2, 0.4, 0.6, 0.7));
  EXPECT_EQ(todo->backgroundColour(), Colour::rgb(0.2, 0.4, 0.6, 0.7));
  panels_.setTodoCycleTime(5);
  EXPECT_EQ(todo->cycleTime(), 5);
  defaults_.setBool(kFixedTextColour, true);
  panels_.updateTodoTextColour();
  EXPECT_TRUE(todo->usesFixedTextColour());

  source_.todos = {todoFrom({"SUMMARY:a"}), todoFrom({"SUMMARY:b"})};
  panels_.updateTodos();
  EXPECT_EQ(todo->itemsArray().size(), 2u);
  source_.specialEvents = {test::occurrenceAt("party", time_.now() + 3600)};
  panels_.getSpecialEvents();
  EXPECT_EQ(panels_.specialEventListPanel()->itemsArray().size(), 1u);
}

TEST_F(PanelPairTest, ClearingTheSelectionOfBoth) {
  source_.todos = {todoFrom({"SUMMARY:one"})};
  panels_.enableTodoList();
  auto* todo = panels_.todoListPanel();
  // The point is in view coordinates: the panel's top is at 400, so y 390 hits the first row.
  todo->selectEvent({150, 390});
  todo->setSelected(true);
  panels_.specialEventListPanel()->setSelected(true);
  panels_.clearSelection();
  EXPECT_FALSE(todo->selected());
  EXPECT_EQ(todo->currentSelectedItem(), -1);
  EXPECT_FALSE(panels_.specialEventListPanel()->selected());

  panels_.resetCursorRects();
  // Three areas for each panel: the resize corner and the two parts around it.
  EXPECT_EQ(host_.cursors.cursorRects().size(), 6u);
}

}  // namespace
}  // namespace tw
