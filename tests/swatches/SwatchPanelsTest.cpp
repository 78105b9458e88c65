#include <gtest/gtest.h>

#include "preferences/PreferenceKeys.h"
#include "swatches/SwatchPanels.h"
#include "tests/swatches/SwatchTestSupport.h"

namespace tw {
namespace {

using test::todoFrom;

class SwatchPanelsTest : public test::SwatchTest {
 protected:
  // Built after the host, defaults and source of the base fixture and destroyed before them, so
  // these outlive the swatches.
  SwatchPanels swatches_{host_, defaults_, source_};
};

TEST_F(SwatchPanelsTest, SwitchedOnSwatchesAreMadeWithTheirRows) {
  source_.todos = {todoFrom({"SUMMARY:one"})};
  source_.specialEvents = {test::occurrenceAt("party", time_.now() + 3600)};
  // Despite its name, this one call makes both swatches and loads their rows.
  swatches_.enableTodoList();
  ASSERT_TRUE(swatches_.todoListSwatch());
  ASSERT_TRUE(swatches_.specialEventListSwatch());
  EXPECT_EQ(swatches_.todoListSwatch()->itemsArray().size(), 1u);
  EXPECT_EQ(swatches_.specialEventListSwatch()->itemsArray().size(), 1u);
  EXPECT_EQ(swatches_.todoListSwatch()->bounds(), TodoListSwatch::kDefaultBounds);
  EXPECT_EQ(swatches_.specialEventListSwatch()->bounds(), SpecialEventListSwatch::kDefaultBounds);
}

TEST_F(SwatchPanelsTest, DroppedAndMadeAgainFromTheSavedRectangle) {
  swatches_.enableTodoList();
  auto* todo = swatches_.todoListSwatch();
  todo->startBoundsManipulation();
  todo->moveBy(50, 20);
  todo->stopBoundsManipulation();
  Rect moved = todo->drawingBounds();

  defaults_.setBool(kEnableTodosValue, false);
  // Emptied so that the first repaint recorded is the one for the area the dropped swatch covered.
  host_.repaints.clear();
  swatches_.enableTodoList();
  EXPECT_FALSE(swatches_.todoListSwatch());
  EXPECT_TRUE(swatches_.specialEventListSwatch());
  ASSERT_FALSE(host_.repaints.empty());
  EXPECT_EQ(host_.repaints.front(), moved);
  EXPECT_TRUE(host_.cursors.trackingRects().empty());  // its tracking rectangle went with it

  defaults_.setBool(kEnableTodosValue, true);
  defaults_.setBool(kSpecialEventEnableValue, false);
  swatches_.enableTodoList();
  ASSERT_TRUE(swatches_.todoListSwatch());
  EXPECT_FALSE(swatches_.specialEventListSwatch());
  // The default origin (100, 100) moved by (50, 20), with the size unchanged.
  EXPECT_EQ(swatches_.todoListSwatch()->bounds(), (Rect{150, 120, 250, 300}));
}

TEST_F(SwatchPanelsTest, SettingsReachTheSwatchesThatAreThere) {
  // Without swatches nothing happens.
  swatches_.setTodoCycleTime(5);
  swatches_.updateTodoTextColour();
  swatches_.updateTodos();
  swatches_.getSpecialEvents();

  swatches_.enableTodoList();
  ASSERT_TRUE(swatches_.hasTodoList());
  auto* todo = swatches_.todoListSwatch();
  swatches_.setTodoBackgroundColour(Colour::rgb(0.2, 0.4, 0.6, 0.7));
  EXPECT_EQ(todo->backgroundColour(), Colour::rgb(0.2, 0.4, 0.6, 0.7));
  swatches_.setTodoCycleTime(5);
  EXPECT_EQ(todo->cycleTime(), 5);
  // Storing the preference is followed by an explicit update call, which carries it to the
  // existing swatch.
  defaults_.setBool(kFixedTextColour, true);
  swatches_.updateTodoTextColour();
  EXPECT_TRUE(todo->usesFixedTextColour());

  // The source changes after the swatches were made, so the new rows arrive through updateTodos.
  source_.todos = {todoFrom({"SUMMARY:a"}), todoFrom({"SUMMARY:b"})};
  swatches_.updateTodos();
  EXPECT_EQ(todo->itemsArray().size(), 2u);
  source_.specialEvents = {test::occurrenceAt("party", time_.now() + 3600)};
  swatches_.getSpecialEvents();
  EXPECT_EQ(swatches_.specialEventListSwatch()->itemsArray().size(), 1u);
}

TEST_F(SwatchPanelsTest, ClearingTheSelectionOfBoth) {
  source_.todos = {todoFrom({"SUMMARY:one"})};
  swatches_.enableTodoList();
  auto* todo = swatches_.todoListSwatch();
  // This point lies in the first row, so there is a selected item to clear as well as the swatch's
  // own selected state.
  todo->selectEvent({150, 390});
  todo->setSelected(true);
  // This swatch has no rows, yet it can be selected as a whole.
  swatches_.specialEventListSwatch()->setSelected(true);
  swatches_.clearSelection();
  EXPECT_FALSE(todo->selected());
  EXPECT_EQ(todo->currentSelectedItem(), -1);
  EXPECT_FALSE(swatches_.specialEventListSwatch()->selected());

  swatches_.resetCursorRects();
  // Six is the total for the two swatches together.
  EXPECT_EQ(host_.cursors.cursorRects().size(), 6u);
}

}  // namespace
}  // namespace tw
