#include <gtest/gtest.h>

#include "preferences/PreferenceKeys.h"
#include "panels/PanelPair.h"
#include "tests/panels/PanelTestSupport.h"

namespace tw {
namespace {

using test::todoFrom;

class PanelPairTest : public test::PanelTest {
 protected:
  PanelPair paneles_{host_, defaults_, source_};
};

TEST_F(PanelPairTest, SwitchedOnPanelesAreMadeWithTheirRows) {
  source_.todos = {todoFrom({"SUMMARY:one"})};
  source_.specialEvents = {test::occurrenceAt("party", time_.now() + 3600)};
  paneles_.enableTodoList();
  ASSERT_TRUE(paneles_.todoListPanel());
  ASSERT_TRUE(paneles_.specialEventListPanel());
  EXPECT_EQ(paneles_.todoListPanel()->itemsArray().size(), 1u);
  EXPECT_EQ(paneles_.specialEventListPanel()->itemsArray().size(), 1u);
  EXPECT_EQ(paneles_.todoListPanel()->bounds(), TodoPanel::kDefaultBounds);
  EXPECT_EQ(paneles_.specialEventListPanel()->bounds(), SpecialEventsPanel::kDefaultBounds);
}

TEST_F(PanelPairTest, DroppedAndMadeAgainFromTheSavedRectangle) {
  paneles_.enableTodoList();
  auto* todo = paneles_.todoListPanel();
  todo->startBoundsManipulation();
  todo->moveBy(50, 20);
  todo->stopBoundsManipulation();
  Rect moved = todo->drawingBounds();

  defaults_.setBool(kEnableTodosValue, false);
  host_.repaints.clear();
  paneles_.enableTodoList();
  EXPECT_FALSE(paneles_.todoListPanel());
  EXPECT_TRUE(paneles_.specialEventListPanel());
  ASSERT_FALSE(host_.repaints.empty());
  EXPECT_EQ(host_.repaints.front(), moved);
  EXPECT_TRUE(host_.cursors.trackingRects().empty());  // its tracking rectangle went with it

  defaults_.setBool(kEnableTodosValue, true);
  defaults_.setBool(kSpecialEventEnableValue, false);
  paneles_.enableTodoList();
  ASSERT_TRUE(paneles_.todoListPanel());
  EXPECT_FALSE(paneles_.specialEventListPanel());
  EXPECT_EQ(paneles_.todoListPanel()->bounds(), (Rect{150, 120, 250, 300}));
}

TEST_F(PanelPairTest, SettingsReachThePanelesThatAreThere) {
  // Without paneles nothing happens.
  paneles_.setTodoCycleTime(5);
  paneles_.updateTodoTextColour();
  paneles_.updateTodos();
  paneles_.getSpecialEvents();

  paneles_.enableTodoList();
  ASSERT_TRUE(paneles_.hasTodoList());
  auto* todo = paneles_.todoListPanel();
  paneles_.setTodoBackgroundColour(Colour::rgb(0.2, 0.4, 0.6, 0.7));
  EXPECT_EQ(todo->backgroundColour(), Colour::rgb(0.2, 0.4, 0.6, 0.7));
  paneles_.setTodoCycleTime(5);
  EXPECT_EQ(todo->cycleTime(), 5);
  defaults_.setBool(kFixedTextColour, true);
  paneles_.updateTodoTextColour();
  EXPECT_TRUE(todo->usesFixedTextColour());

  source_.todos = {todoFrom({"SUMMARY:a"}), todoFrom({"SUMMARY:b"})};
  paneles_.updateTodos();
  EXPECT_EQ(todo->itemsArray().size(), 2u);
  source_.specialEvents = {test::occurrenceAt("party", time_.now() + 3600)};
  paneles_.getSpecialEvents();
  EXPECT_EQ(paneles_.specialEventListPanel()->itemsArray().size(), 1u);
}

TEST_F(PanelPairTest, ClearingTheSelectionOfBoth) {
  source_.todos = {todoFrom({"SUMMARY:one"})};
  paneles_.enableTodoList();
  auto* todo = paneles_.todoListPanel();
  todo->selectEvent({150, 390});
  todo->setSelected(true);
  paneles_.specialEventListPanel()->setSelected(true);
  paneles_.clearSelection();
  EXPECT_FALSE(todo->selected());
  EXPECT_EQ(todo->currentSelectedItem(), -1);
  EXPECT_FALSE(paneles_.specialEventListPanel()->selected());

  paneles_.resetCursorRects();
  EXPECT_EQ(host_.cursors.cursorRects().size(), 6u);
}

}  // namespace
}  // namespace tw
