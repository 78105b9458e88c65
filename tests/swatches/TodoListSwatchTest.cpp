#include <gtest/gtest.h>

#include "calendar/CalendarColours.h"
#include "preferences/PreferenceKeys.h"
#include "swatches/TodoListSwatch.h"
#include "tests/swatches/SwatchTestSupport.h"

namespace tw {
namespace {

using test::todoFrom;

class TodoListSwatchTest : public test::SwatchTest {
 protected:
  std::unique_ptr<TodoListSwatch> makeSwatch() {
    auto swatch = std::make_unique<TodoListSwatch>(host_, defaults_, source_);
    swatch->setTodos();
    return swatch;
  }
  std::vector<std::string> titles(const TodoListSwatch& swatch) {
    std::vector<std::string> result;
    for (const auto& item : swatch.itemsArray()) result.push_back(item->string());
    return result;
  }
  const TodoListItem& row(const TodoListSwatch& swatch, int index) {
    return static_cast<const TodoListItem&>(*swatch.itemsArray().at(index));
  }
};

TEST_F(TodoListSwatchTest, PriorityDigitsAndValues) {
  struct Case {
    const char* line;
    const char* digit;
    int value;
  };
  // The cases sit on the edges of the groups: 1 to 4 give "1", 5 gives "2", 6 to 9 give "3". Zero,
  // a negative number and a missing property all give "-", whose value 4 sorts after the rest.
  const Case cases[] = {{"PRIORITY:0", "-", 4}, {"PRIORITY:-3", "-", 4}, {"SUMMARY:none", "-", 4},
                        {"PRIORITY:1", "1", 1}, {"PRIORITY:4", "1", 1},  {"PRIORITY:5", "2", 2},
                        {"PRIORITY:6", "3", 3}, {"PRIORITY:9", "3", 3}};
  for (const auto& c : cases) {
    TodoListItem item(todoFrom({c.line}));
    EXPECT_EQ(item.priorityString(), c.digit) << c.line;
    EXPECT_EQ(item.priorityValue(), c.value) << c.line;
  }
}

TEST_F(TodoListSwatchTest, RowsByPriorityThenDueDateThenTitle) {
  // Priorities 1 and 4 share the value 1, so the date puts "due sooner" first although its raw
  // number is higher. Undated rows follow dated ones of their group, and "low" stays behind
  // "medium" despite having the earliest date of all.
  source_.todos = {
      todoFrom({"SUMMARY:no priority", "PRIORITY:0"}),
      todoFrom({"SUMMARY:b undated", "PRIORITY:2"}),
      todoFrom({"SUMMARY:B undated", "PRIORITY:3"}),
      todoFrom({"SUMMARY:due later", "PRIORITY:1", "DUE:20011001T000000Z"}),
      todoFrom({"SUMMARY:due sooner", "PRIORITY:4", "DUE:20010915T000000Z"}),
      todoFrom({"SUMMARY:medium", "PRIORITY:5"}),
      todoFrom({"SUMMARY:low", "PRIORITY:7", "DUE:20010901T000000Z"}),
  };
  auto swatch = makeSwatch();
  EXPECT_EQ(titles(*swatch),
            (std::vector<std::string>{"due sooner", "due later", "B undated", "b undated", "medium",
                                      "low", "no priority"}));
}

TEST_F(TodoListSwatchTest, RowHeightsFromTheTitleAndTheDueDate) {
  // 33 characters a line at the default width (250 - 9 - the digit column of 7).
  const std::string line(33, 'x');
  source_.todos = {
      todoFrom({"SUMMARY:" + line, "PRIORITY:1"}),
      todoFrom({"SUMMARY:" + line + line, "PRIORITY:2"}),
      todoFrom({"SUMMARY:" + line + line + line, "PRIORITY:3"}),
      todoFrom({"SUMMARY:" + line + line + line, "PRIORITY:5", "DUE:20011001T000000Z"}),
  };
  auto swatch = makeSwatch();
  EXPECT_FLOAT_EQ(swatch->priorityColumnWidth(), 7);
  EXPECT_FLOAT_EQ(row(*swatch, 0).height(), 15 + 4);
  EXPECT_FLOAT_EQ(row(*swatch, 1).height(), 30 + 4);
  EXPECT_FLOAT_EQ(row(*swatch, 2).height(), 32 + 4);       // three lines show two
  EXPECT_FLOAT_EQ(row(*swatch, 3).height(), 32 + 15 + 4);  // and one more for the due date
  // The rows add up to 19 + 34 + 36 + 51 = 140, and the list is 3 points taller than that.
  EXPECT_FLOAT_EQ(swatch->heightOfItems(), 19 + 34 + 36 + 51 + 3);
  EXPECT_FALSE(row(*swatch, 3).dueDateText().empty());
}

TEST_F(TodoListSwatchTest, FixedColoursGiveWhiteOrADarkerTextOfTheSameHue) {
  defaults_.setBool(kFixedTextColour, true);
  struct Case {
    Colour background, text;
  };
  // A text that isn't white keeps the background's hue and saturation and loses 0.5 of brightness.
  // For (0.9, 0.6, 0.6) the brightness drops from 0.9 to 0.4, and with saturation 1/3 the other
  // two channels become 0.4 * 2/3 = 0.8 / 3.
  const Case cases[] = {
      {Colour::rgb(1, 0, 0), Colour::white(1)},                          // saturated
      {Colour::white(0.3), Colour::white(1)},                            // dark
      {Colour::rgb(0.9, 0.3, 0.3), Colour::white(1)},                    // saturation 2/3
      {Colour::rgb(0.9, 0.6, 0.6), Colour::rgb(0.4, 0.8 / 3, 0.8 / 3)},  // saturation 1/3
      {Colour::white(0.9), Colour::hsb(0, 0, 0.4)},                      // light and pale
      {Colour::rgb(1, 1, 0.8), Colour::hsb(1.0 / 6, 0.2, 0.5)}           // pale yellow
  };
  source_.todos = {todoFrom({"SUMMARY:a", "PRIORITY:1"})};
  for (const auto& c : cases) {
    // The colour is set before the swatch is made, so each case gets a new swatch. This key
    // supplies the background of the priority 1 row.
    defaults_.setColour(kPData5, c.background);
    auto swatch = makeSwatch();
    ASSERT_TRUE(swatch->usesFixedTextColour());
    auto colours = swatch->rowColours(row(*swatch, 0), false, false);
    ASSERT_TRUE(colours.background);
    EXPECT_EQ(*colours.background, c.background);
    EXPECT_NEAR(colours.text.red, c.text.red, 1e-9) << c.background.hexRGB();
    EXPECT_NEAR(colours.text.green, c.text.green, 1e-9) << c.background.hexRGB();
    EXPECT_NEAR(colours.text.blue, c.text.blue, 1e-9) << c.background.hexRGB();
  }
}

TEST_F(TodoListSwatchTest, CalendarColoursAndTheSelectionsLook) {
  auto calendar = std::make_shared<CalendarColours>();
  auto todo = std::make_shared<iCalTodo>(calendar);
  todo->addProperty("SUMMARY:mine");
  source_.todos = {todo, todoFrom({"SUMMARY:other"})};
  auto swatch = makeSwatch();
  ASSERT_FALSE(swatch->usesFixedTextColour());
  auto plain = swatch->rowColours(row(*swatch, 0), false, false);
  EXPECT_EQ(plain.text, calendar->hourTextColour());
  EXPECT_EQ(plain.background, calendar->borderColour());

  // The first flag marks the selected row, whose text alone changes. The second marks the other
  // rows while a selection exists, and it darkens both text and background.
  auto selected = swatch->rowColours(row(*swatch, 0), true, false);
  EXPECT_EQ(selected.text, plain.text.highlightWithLevel(0.25));
  EXPECT_EQ(selected.background, plain.background);
  auto other = swatch->rowColours(row(*swatch, 0), false, true);
  EXPECT_EQ(other.text, plain.text.shadowWithLevel(0.5));
  EXPECT_EQ(other.background, plain.background->shadowWithLevel(0.5));

  // The page marks the rows as the painter draws them.
  swatch->selectEvent({150, 390});
  swatch->setSelected(true);
  const auto& rows = swatch->tableImage()->rows;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].selected);
  EXPECT_TRUE(rows[1].deselected);
  // The image is asked for again here, since the earlier reference describes the rows as they were
  // while selected.
  swatch->setSelected(false);
  EXPECT_FALSE(swatch->tableImage()->rows[1].deselected);
}

TEST_F(TodoListSwatchTest, SettingsAreReadAtTheStartAndOnUpdateTextColour) {
  defaults_.setString(kToDoSwatchRect, "{{10, 20}, {200, 150}}");
  defaults_.setColour(kPData2, Colour::rgb(0, 0, 1, 0.5));
  defaults_.setInteger(kTodoCycleTimeValue, 12);
  auto swatch = makeSwatch();
  EXPECT_EQ(swatch->bounds(), (Rect{10, 20, 200, 150}));
  EXPECT_EQ(swatch->backgroundColour(), Colour::rgb(0, 0, 1, 0.5));
  EXPECT_EQ(swatch->cycleTime(), 12);
  EXPECT_FLOAT_EQ(swatch->opacity(), 0.8f);
  // Without the fixed text colour there is no colour to return, so the result is empty.
  EXPECT_FALSE(swatch->textColour(0));
  EXPECT_EQ(swatch->scriptTextItem(), "todos");

  defaults_.setBool(kFixedTextColour, true);
  defaults_.setFloat(kPData01, 0.25f);
  swatch->updateTextColour();
  EXPECT_FLOAT_EQ(swatch->opacity(), 0.25f);
  EXPECT_EQ(swatch->textColour(0), Colour::rgb(1, 0, 0));  // the registered defaults
  EXPECT_EQ(swatch->textColour(3), Colour::rgb(0, 0, 0));
}

}  // namespace
}  // namespace tw
