/*
 * Checks how the to-do panel turns content lines into sorted, measured and coloured rows. A
 * to-do's priority is folded into a few classes, which give the row its digit and its place in the
 * order; the title and due date give its height. Colours come either from the calendar or, with
 * the fixed text colour on, from the priority's setting. The tests set the source and the stored
 * settings first, since the panel reads both while makePanel runs.
 */
#include <gtest/gtest.h>

#include "calendar/CalendarColours.h"
#include "panels/TodoPanel.h"
#include "preferences/PreferenceKeys.h"
#include "tests/panels/PanelTestSupport.h"

namespace tw {
namespace {

using test::todoFrom;

class TodoPanelTest : public test::PanelTest {
 protected:
  std::unique_ptr<TodoPanel> makePanel() {
    auto panel = std::make_unique<TodoPanel>(host_, defaults_, source_);
    panel->setTodos();
    return panel;
  }
  std::vector<std::string> titles(const TodoPanel& panel) {
    std::vector<std::string> result;
    for (const auto& item : panel.itemsArray()) result.push_back(item->string());
    return result;
  }
  const TodoRow& row(const TodoPanel& panel, int index) {
    return static_cast<const TodoRow&>(*panel.itemsArray().at(index));
  }
};

TEST_F(TodoPanelTest, PriorityDigitsAndValues) {
  struct Case {
    const char* line;
    const char* digit;
    int value;
  };
  // Values 1 and 4 share digit 1, 5 alone gives 2, and 6 and 9 share 3. Zero, a negative value and
  // a missing line all give "-" with value 4, which places them last.
  const Case cases[] = {{"PRIORITY:0", "-", 4}, {"PRIORITY:-3", "-", 4}, {"SUMMARY:none", "-", 4},
                        {"PRIORITY:1", "1", 1}, {"PRIORITY:4", "1", 1},  {"PRIORITY:5", "2", 2},
                        {"PRIORITY:6", "3", 3}, {"PRIORITY:9", "3", 3}};
  for (const auto& c : cases) {
    TodoRow item(todoFrom({c.line}));
    EXPECT_EQ(item.priorityString(), c.digit) << c.line;
    EXPECT_EQ(item.priorityValue(), c.value) << c.line;
  }
}

TEST_F(TodoPanelTest, RowsByPriorityThenDueDateThenTitle) {
  // Priorities compare by class, so "due sooner" (4) precedes "due later" (1) on its date. Undated
  // rows follow dated ones of their class, and "B undated" precedes "b undated" although listed
  // after it. "low" has the earliest date of all but still follows "medium", because class is
  // compared before date.
  source_.todos = {
      todoFrom({"SUMMARY:no priority", "PRIORITY:0"}),
      todoFrom({"SUMMARY:b undated", "PRIORITY:2"}),
      todoFrom({"SUMMARY:B undated", "PRIORITY:3"}),
      todoFrom({"SUMMARY:due later", "PRIORITY:1", "DUE:20011001T000000Z"}),
      todoFrom({"SUMMARY:due sooner", "PRIORITY:4", "DUE:20010915T000000Z"}),
      todoFrom({"SUMMARY:medium", "PRIORITY:5"}),
      todoFrom({"SUMMARY:low", "PRIORITY:7", "DUE:20010901T000000Z"}),
  };
  auto panel = makePanel();
  EXPECT_EQ(titles(*panel),
            (std::vector<std::string>{"due sooner", "due later", "B undated", "b undated", "medium",
                                      "low", "no priority"}));
}

TEST_F(TodoPanelTest, RowHeightsFromTheTitleAndTheDueDate) {
  // 33 characters a line at the default width (250 - 9 - the digit column of 7).
  const std::string line(33, 'x');
  source_.todos = {
      todoFrom({"SUMMARY:" + line, "PRIORITY:1"}),
      todoFrom({"SUMMARY:" + line + line, "PRIORITY:2"}),
      todoFrom({"SUMMARY:" + line + line + line, "PRIORITY:3"}),
      todoFrom({"SUMMARY:" + line + line + line, "PRIORITY:5", "DUE:20011001T000000Z"}),
  };
  auto panel = makePanel();
  // The column is as wide as one digit, 7 points. That leaves 234 points for the title, and 234 /
  // 7 rounds down to 33 characters.
  EXPECT_FLOAT_EQ(panel->priorityColumnWidth(), 7);
  EXPECT_FLOAT_EQ(row(*panel, 0).height(), 15 + 4);
  EXPECT_FLOAT_EQ(row(*panel, 1).height(), 30 + 4);
  EXPECT_FLOAT_EQ(row(*panel, 2).height(), 32 + 4);       // three lines show two
  EXPECT_FLOAT_EQ(row(*panel, 3).height(), 32 + 15 + 4);  // and one more for the due date
  // The rows add up to 140; the other 3 points match one between each neighbouring pair of the
  // four rows.
  EXPECT_FLOAT_EQ(panel->heightOfItems(), 19 + 34 + 36 + 51 + 3);
  EXPECT_FALSE(row(*panel, 3).dueDateText().empty());
}

// The rule's text (white, or a darker form of a light, pale row's hue) where it reads at 4.5:1
// on the row; else the text is made readable there.
TEST_F(TodoPanelTest, FixedColoursGiveWhiteOrADarkerTextOfTheSameHueThatReads) {
  defaults_.setBool(kFixedTextColour, true);
  struct Case {
    Colour background, text;
  };
  // The darker text keeps the row's hue and saturation and has 0.5 less brightness. For (0.9, 0.6,
  // 0.6) brightness falls from 0.9 to 0.4, and with saturation 1/3 the other two channels are 0.4
  // * 2/3 = 0.8/3.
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
    defaults_.setColour(kTodoPriority1Colour, c.background);
    // A new panel for each colour, because the settings are read at the start.
    auto panel = makePanel();
    ASSERT_TRUE(panel->usesFixedTextColour());
    // The flags say whether this row is selected and whether another one is; with both false the
    // row has its plain look.
    auto colours = panel->rowColours(row(*panel, 0), false, false);
    ASSERT_TRUE(colours.background);
    EXPECT_EQ(*colours.background, c.background);
    EXPECT_GE(Colour::contrastRatio(colours.text, c.background), 4.5) << c.background.hexRGB();
    // The exact colour is expected only where the rule's text reads well enough. White on pure red
    // reaches a ratio of about 4, so that case checks the contrast alone.
    if (Colour::contrastRatio(c.text, c.background) >= 4.5) {
      EXPECT_NEAR(colours.text.red, c.text.red, 1e-9) << c.background.hexRGB();
      EXPECT_NEAR(colours.text.green, c.text.green, 1e-9) << c.background.hexRGB();
      EXPECT_NEAR(colours.text.blue, c.text.blue, 1e-9) << c.background.hexRGB();
    }
  }
}

TEST_F(TodoPanelTest, CalendarColoursAndTheSelectionsLook) {
  auto calendar = std::make_shared<CalendarColours>();
  auto todo = std::make_shared<Todo>(calendar);
  todo->addProperty("SUMMARY:mine");
  // Neither to-do has a priority or a due date, so the titles decide and "mine" is row 0.
  source_.todos = {todo, todoFrom({"SUMMARY:other"})};
  auto panel = makePanel();
  ASSERT_FALSE(panel->usesFixedTextColour());
  auto plain = panel->rowColours(row(*panel, 0), false, false);
  EXPECT_EQ(plain.text, calendar->hourTextColour());
  EXPECT_EQ(plain.background, calendar->borderColour());

  auto selected = panel->rowColours(row(*panel, 0), true, false);
  // Selecting a row changes its own text only; the background stays as it was.
  EXPECT_EQ(selected.text, plain.text.highlightWithLevel(0.25));
  EXPECT_EQ(selected.background, plain.background);
  // Another row selected: the row darkened, its text still reading on it.
  auto other = panel->rowColours(row(*panel, 0), false, true);
  EXPECT_EQ(other.background, plain.background->shadowWithLevel(0.5));
  EXPECT_GE(Colour::contrastRatio(other.text, *other.background), 4.5);

  // The page marks the rows as the painter draws them.
  panel->selectEvent({150, 390});
  panel->setSelected(true);
  const auto& rows = panel->tableImage()->rows;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].selected);
  EXPECT_TRUE(rows[1].deselected);
  panel->setSelected(false);
  EXPECT_FALSE(panel->tableImage()->rows[1].deselected);
}

TEST_F(TodoPanelTest, SettingsAreReadAtTheStartAndOnUpdateTextColour) {
  // Replaces the frame that the fixture stored, which works because no panel exists yet.
  defaults_.setString(kTodoPanelFrame, "{{10, 20}, {200, 150}}");
  defaults_.setColour(kTodoPanelBackground, Colour::rgb(0, 0, 1, 0.5));
  defaults_.setInteger(kTodoCycleTimeValue, 12);
  auto panel = makePanel();
  EXPECT_EQ(panel->bounds(), (Rect{10, 20, 200, 150}));
  EXPECT_EQ(panel->backgroundColour(), Colour::rgb(0, 0, 1, 0.5));
  EXPECT_EQ(panel->cycleTime(), 12);
  // Nothing was stored for the opacity, so this is the registered default.
  EXPECT_FLOAT_EQ(panel->opacity(), 0.8f);
  // Without the fixed text colour there is no colour for a priority, and the result is empty.
  EXPECT_FALSE(panel->textColour(0));
  EXPECT_EQ(panel->scriptTextItem(), "todos");

  defaults_.setBool(kFixedTextColour, true);
  defaults_.setFloat(kTodoPanelOpacity, 0.25f);
  // These changes come after the panel was made, so it has to be told to read its settings again.
  panel->updateTextColour();
  EXPECT_FLOAT_EQ(panel->opacity(), 0.25f);
  EXPECT_EQ(panel->textColour(0), Colour::rgb(1, 0, 0));  // the registered defaults
  // The index counts from zero, so 3 stands for the fourth priority colour.
  EXPECT_EQ(panel->textColour(3), Colour::rgb(0, 0, 0));
}

}  // namespace
}  // namespace tw
