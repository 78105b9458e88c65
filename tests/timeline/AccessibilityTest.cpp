// The timeline view as assistive technology reads it, on virtual time: its cells in time order
// with their texts and places, its panels as lists of rows, the actions, and what a screen
// reader is told as the cells come, go, are renamed and count down.
#include <gtest/gtest.h>

#include "backends/cairo/CairoImage.h"
#include "calendar/Todo.h"
#include "headless/HeadlessWindowService.h"
#include "headless/RecordingScriptRunner.h"
#include "tests/support/PixelProbe.h"
#include "tests/timeline/TimelineTestSupport.h"
#include "timeline/TimelineAccessibility.h"
#include "timeline/TimelineFocus.h"
#include "timeline/TimelineViewPanels.h"
#include "ui/AccessibleChangeTracker.h"

namespace tw {
namespace {

class FixedSource : public PanelDataSource {
 public:
  TodoList getTodos() override { return todos; }
  OccurrenceList getSpecialEvents() override { return {}; }
  TodoList todos;
};

std::shared_ptr<Todo> todo(const std::string& summary, const std::vector<std::string>& lines) {
  auto made = std::make_shared<Todo>();
  made->addProperty("SUMMARY:" + summary);
  for (const auto& line : lines) made->addProperty(line);
  made->setUid(summary);
  return made;
}

std::vector<std::string> namesOf(const std::vector<AccessibleNode>& nodes) {
  std::vector<std::string> names;
  for (const auto& node : nodes) names.push_back(node.name);
  return names;
}

// The store's calendar "work" with three events (made before the view, so the first delivery
// brings them), two todos in the todo panel.
class TimelineAccessibilityTest : public test::TimelineTest {
 protected:
  void SetUp() override {
    TimelineTest::SetUp();
    defaults_.setBool(kShowDateValue, true);
    defaults_.setBool(kShowTimeToGoValue, true);
    store_.event("b.ics", "Lunch", now_ + 1800, now_ + 2400);
    store_.event("a.ics", "Stand-up", now_ + 600, now_ + 900);
    store_.event("c.ics", "Review", now_ + 3000, now_ + 3300);
    source_.todos = {todo("Pay rent", {"PRIORITY:1", "DUE:20010910T120000Z"}),
                     todo("Call back", {})};
    makeView({0, 0, 1000, 500});
    view_->setPanels(std::make_unique<TimelineViewPanels>(*view_, nullptr, &source_));
    DoubleClickServices services;
    services.runner = &runner_;
    view_->setDoubleClickServices(services);
  }
  AccessibleContent& content() { return *view_->accessibleContent(); }

  FixedSource source_;
  RecordingScriptRunner runner_;
};

TEST_F(TimelineAccessibilityTest, CellsInTimeOrderWithTheirTextsAndPlacesThenThePanelsRows) {
  auto nodes = content().accessibleNodes();
  ASSERT_EQ(nodes.size(), 5u);
  EXPECT_EQ(namesOf(nodes),
            (std::vector<std::string>{"Stand-up", "Lunch", "Review", "Todos", "Special events"}));
  EXPECT_TRUE(nodes[4].children.empty());
  for (int i = 0; i < 3; ++i) {
    const AccessibleNode& node = nodes[i];
    EXPECT_EQ(node.role, AccessibleNode::Role::Cell);
    EventCell* shown = cell(node.name);
    ASSERT_TRUE(shown) << node.name;
    EXPECT_EQ(node.extents, shown->bounds()) << node.name;
    EXPECT_TRUE(node.activatable);
    // The date line, the time to go and the calendar, as the cell shows them.
    EXPECT_NE(node.description.find(shown->relativeTimeString()), std::string::npos)
        << node.description;
    EXPECT_NE(node.description.find("work"), std::string::npos) << node.description;
    EXPECT_NE(node.description.find(shown->dateLine(1e9f).left), std::string::npos)
        << node.description;
  }
  EXPECT_NE(nodes[0].description.find("in 10 mins"), std::string::npos) << nodes[0].description;

  const AccessibleNode& todos = nodes[3];
  EXPECT_EQ(todos.role, AccessibleNode::Role::List);
  EXPECT_FALSE(todos.activatable);
  ASSERT_EQ(todos.children.size(), 2u);
  EXPECT_EQ(todos.children[0].name, "Pay rent");
  EXPECT_EQ(todos.children[0].role, AccessibleNode::Role::ListItem);
  EXPECT_NE(todos.children[0].description.find("Priority 1"), std::string::npos)
      << todos.children[0].description;
  EXPECT_NE(todos.children[0].description.find("Due "), std::string::npos);
  EXPECT_EQ(todos.children[1].description, "") << "no due date, no priority";
  // The rows lie inside their panel, the first above the second.
  const Rect panel = view_->panels()->todoListPanel()->bounds();
  for (const auto& row : todos.children) {
    EXPECT_GT(row.extents.width, 0);
    EXPECT_GE(row.extents.y, panel.y);
    EXPECT_LE(row.extents.maxY(), panel.maxY());
  }
  EXPECT_GT(todos.children[0].extents.y, todos.children[1].extents.y);
}

TEST_F(TimelineAccessibilityTest, ActivateDoesWhatADoubleClickDoes) {
  auto nodes = content().accessibleNodes();
  ASSERT_TRUE(content().activateAccessible(nodes[1].id));
  ASSERT_EQ(runner_.scripts.size(), 1u);
  EXPECT_EQ(runner_.scripts[0].uid, "Lunch");
  EXPECT_EQ(runner_.scripts[0].kind, "event");

  // A todo row: that row, not the first.
  ASSERT_TRUE(content().activateAccessible(nodes[3].children[1].id));
  ASSERT_EQ(runner_.scripts.size(), 2u);
  EXPECT_EQ(runner_.scripts[1].uid, "Call back");
  EXPECT_EQ(runner_.scripts[1].kind, "todo");

  // A list itself, or an element that has gone, has no action.
  EXPECT_FALSE(content().activateAccessible(nodes[3].id));
  EXPECT_FALSE(content().activateAccessible("cell/gone@1"));
  EXPECT_EQ(runner_.scripts.size(), 2u);
}

TEST_F(TimelineAccessibilityTest, AScreenReaderIsToldOfCellsThatComeGoOrAreRenamedAndLittleElse) {
  int calls = 0;
  content().setAccessibleChangeHandler([&] { ++calls; });
  AccessibleChangeTracker tracker;
  tracker.update(content().accessibleNodes(), time_.now());

  // Drawing tells the handler that something may have changed.
  auto frame = CairoImage::create({1000, 500});
  view_->drawRect(frame->context(), view_->bounds());
  EXPECT_GE(calls, 1);

  // Two minutes of renewals, looked at every 7 seconds: the times to go change, and each cell
  // is told of at most once a minute.
  std::map<std::string, int> told;
  for (int second = 0; second < 120; second += 7) {
    time_.advance(7);
    auto changes = tracker.update(content().accessibleNodes(), time_.now());
    EXPECT_TRUE(changes.added.empty() && changes.removed.empty() && changes.renamed.empty());
    for (const auto& id : changes.redescribed) ++told[id];
  }
  EXPECT_EQ(told.size(), 3u) << "every cell counts down";
  for (const auto& [id, count] : told) EXPECT_LE(count, 2) << id;

  // A file added and one renamed, read again: one child added in its place, one renamed.
  store_.event("d.ics", "Coffee", time_.now() + 1200, time_.now() + 1300);
  store_.write("b.ics", "BEGIN:VEVENT\r\nUID:Lunch\r\nSUMMARY:Lunch with Ann\r\nDTSTART:" +
                            test::utcStamp(now_ + 1800) +
                            "\r\nDTEND:" + test::utcStamp(now_ + 2400) + "\r\nEND:VEVENT\r\n");
  model_.updateCalendars();
  auto changes = tracker.update(content().accessibleNodes(), time_.now());
  ASSERT_EQ(changes.added.size(), 1u);
  EXPECT_EQ(changes.added[0].parent, "");
  EXPECT_EQ(tracker.nodes()[changes.added[0].index].name, "Coffee");
  EXPECT_TRUE(changes.removed.empty());
  // The uid stays, so the cell stays, with its new name.
  ASSERT_EQ(changes.renamed.size(), 1u);
  EXPECT_EQ(tracker.find(changes.renamed[0])->name, "Lunch with Ann");

  // The first cell's event ends and its cell leaves the view: removed at its index 0.
  time_.advance(900 + 360 + 60);
  view_->doMovementUpdating();
  changes = tracker.update(content().accessibleNodes(), time_.now());
  ASSERT_FALSE(changes.removed.empty());
  EXPECT_EQ(changes.removed.back().index, 0);
  EXPECT_EQ(tracker.nodes().front().name, "Coffee");
}

KeyEvent key(std::uint32_t symbol, bool repeat = false) {
  KeyEvent made;
  made.keySymbol = symbol;
  made.isRepeat = repeat;
  return made;
}

std::string focusedName(const std::vector<AccessibleNode>& nodes) {
  for (const auto& node : nodes) {
    if (node.focused) return node.name;
    for (const auto& row : node.children)
      if (row.focused) return row.name;
  }
  return "";
}

TEST_F(TimelineAccessibilityTest,
       TabMovesThroughTheCellsInTimeOrderThenThePanelsArrowsThroughRows) {
  // Tab from nothing: the earliest cell, on in time order, then the todo panel's first row (the
  // special-events panel has none and takes no stop), round to the first cell again.
  std::vector<std::string> forward;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(view_->keyDown(key(TimelineFocus::kKeyTab)));
    forward.push_back(focusedName(content().accessibleNodes()));
  }
  EXPECT_EQ(forward,
            (std::vector<std::string>{"Stand-up", "Lunch", "Review", "Pay rent", "Stand-up"}));
  // Shift+Tab goes back, round to the panel.
  ASSERT_TRUE(view_->keyDown(key(TimelineFocus::kKeyShiftTab)));
  EXPECT_EQ(focusedName(content().accessibleNodes()), "Pay rent");
  // The arrows move within the panel and stop at its ends.
  EXPECT_TRUE(view_->keyDown(key(TimelineFocus::kKeyDown)));
  EXPECT_EQ(focusedName(content().accessibleNodes()), "Call back");
  EXPECT_TRUE(view_->keyDown(key(TimelineFocus::kKeyDown)));
  EXPECT_EQ(focusedName(content().accessibleNodes()), "Call back");
  EXPECT_TRUE(view_->keyDown(key(TimelineFocus::kKeyUp)));
  EXPECT_EQ(focusedName(content().accessibleNodes()), "Pay rent");
  // On a cell the arrows are not taken; other keys never are.
  ASSERT_TRUE(view_->keyDown(key(TimelineFocus::kKeyTab)));
  EXPECT_FALSE(view_->keyDown(key(TimelineFocus::kKeyDown)));
  EXPECT_FALSE(view_->keyDown(key(kKeyEscape)));
  EXPECT_FALSE(view_->keyDown(key('a')));

  // The focused cell passes and goes: Tab starts again from the earliest.
  time_.advance(900 + 360 + 60);
  view_->doMovementUpdating();
  ASSERT_TRUE(view_->keyDown(key(TimelineFocus::kKeyTab)));
  EXPECT_EQ(focusedName(content().accessibleNodes()), "Lunch");
}

TEST_F(TimelineAccessibilityTest, AFocusedRowOnAnotherPageIsShownAndItsPageHeld) {
  for (int i = 0; i < 40; ++i) source_.todos.push_back(todo("Todo " + std::to_string(i), {}));
  view_->updateTodos();
  Panel* panel = view_->panels()->todoListPanel().get();
  ASSERT_GT(panel->heightOfItems(), panel->bounds().height) << "more rows than one page";
  for (int i = 0; i < 10 && view_->focus().focused() != TimelineAccessibility::kTodoPanelId; ++i)
    view_->keyDown(key(TimelineFocus::kKeyTab));
  const int firstPage = static_cast<int>(panel->tableImage()->rows.size());
  for (int i = 0; i < 30; ++i) view_->keyDown(key(TimelineFocus::kKeyDown));
  ASSERT_LT(firstPage, 30) << "the row lies beyond the first page";
  EXPECT_EQ(focusedName(content().accessibleNodes()).rfind("Todo ", 0), 0u);
  auto shown = [&] {
    for (const auto& node : content().accessibleNodes())
      for (const auto& row : node.children)
        if (row.focused) return row.extents.width > 0;
    return false;
  };
  EXPECT_TRUE(shown()) << "the page with the focused row is shown";
  // The pages do not turn away from it while it has the focus, and turn again once it left.
  time_.advance(300);
  EXPECT_TRUE(shown());
  EXPECT_FALSE(panel->inTransition());
  view_->keyDown(key(TimelineFocus::kKeyTab));
  EXPECT_FALSE(panel->held());
}

TEST_F(TimelineAccessibilityTest, EnterOrSpaceRunsTheFocusedItemsActionOnce) {
  EXPECT_FALSE(view_->keyDown(key(TimelineFocus::kKeyReturn))) << "nothing focused";
  view_->keyDown(key(TimelineFocus::kKeyTab));
  view_->keyDown(key(TimelineFocus::kKeyTab));
  EXPECT_TRUE(view_->keyDown(key(TimelineFocus::kKeySpace)));
  ASSERT_EQ(runner_.scripts.size(), 1u);
  EXPECT_EQ(runner_.scripts[0].uid, "Lunch");
  // To the todo panel's second row: Enter shows that todo; a held key shows it once.
  view_->keyDown(key(TimelineFocus::kKeyTab));
  view_->keyDown(key(TimelineFocus::kKeyTab));
  view_->keyDown(key(TimelineFocus::kKeyDown));
  EXPECT_TRUE(view_->keyDown(key(TimelineFocus::kKeyReturn)));
  EXPECT_TRUE(view_->keyDown(key(TimelineFocus::kKeyReturn, true)));
  ASSERT_EQ(runner_.scripts.size(), 2u);
  EXPECT_EQ(runner_.scripts[1].uid, "Call back");
  EXPECT_EQ(runner_.scripts[1].kind, "todo");
}

TEST_F(TimelineAccessibilityTest, AWindowOnTheDesktopTakesNoFocusAndNoKeys) {
  HeadlessWindowService service(defaults_);
  auto window = service.makeWindow({0, 0, 1000, 500}, WindowStyle{});
  window->setContentView(view_.get());
  EXPECT_TRUE(view_->acceptsFocus());
  window->setLevel(kDesktopWindowLevel);
  EXPECT_FALSE(view_->acceptsFocus());
  EXPECT_FALSE(view_->keyDown(key(TimelineFocus::kKeyTab)));
  EXPECT_EQ(focusedName(content().accessibleNodes()), "");
  window->setContentView(nullptr);
}

// The focus ring on a rendered frame: around the focused cell on the view's background and
// around a panel row on the panel's, in the theme's colour where that reaches 3:1 and made
// lighter or darker where it does not.
TEST_F(TimelineAccessibilityTest, TheFocusRingReachesThreeToOneAgainstWhatItIsDrawnOver) {
  test::usePinnedFonts();
  auto contrastAt = [](const CairoImage& image, Point ring, Point beside) {
    auto colour = [](test::Rgba p) { return Colour::rgb(p.r / 255.0, p.g / 255.0, p.b / 255.0); };
    return Colour::contrastRatio(colour(test::at(image, ring.x, ring.y)),
                                 colour(test::at(image, beside.x, beside.y)));
  };
  view_->setBackgroundColour(Colour::rgb(0, 0, 0));
  struct Case {
    Colour theme;
    bool keepsTheme;  // the theme's colour already reaches 3:1 on black
  };
  auto focusOn = [&](const std::string& name) {
    for (int i = 0; i < 10 && focusedName(content().accessibleNodes()) != name; ++i)
      view_->keyDown(key(TimelineFocus::kKeyTab));
    ASSERT_EQ(focusedName(content().accessibleNodes()), name);
  };
  for (const Case& c :
       {Case{Colour::rgb(0.208, 0.518, 0.894), true}, Case{Colour::rgb(0.1, 0.1, 0.4), false}}) {
    view_->setThemeFocusColour(c.theme);
    focusOn("Stand-up");
    const Rect b = cell("Stand-up")->bounds();
    auto frame = CairoImage::create({1000, 500});
    view_->drawRect(frame->context(), view_->bounds());
    // The ring's middle line lies 3 points outside the cell, left of its middle; the background
    // 8 points out.
    const float ringX = b.x - TimelineFocus::kRingGap - TimelineFocus::kRingWidth / 2;
    const Point ring{ringX, b.y + b.height / 2}, beside{b.x - 8, b.y + b.height / 2};
    EXPECT_GE(contrastAt(*frame, ring, beside), 3.0) << c.theme.hexRGB();
    const test::Rgba drawn = test::at(*frame, ring.x, ring.y);
    const bool themeKept =
        test::near(drawn,
                   {int(std::lround(c.theme.red * 255)), int(std::lround(c.theme.green * 255)),
                    int(std::lround(c.theme.blue * 255)), 255},
                   3);
    EXPECT_EQ(themeKept, c.keepsTheme) << c.theme.hexRGB();

    // The todo panel's last row: the ring under it lies on the panel's background.
    for (int i = 0; i < 10 && focusedName(content().accessibleNodes()) != "Pay rent" &&
                    focusedName(content().accessibleNodes()) != "Call back";
         ++i)
      view_->keyDown(key(TimelineFocus::kKeyTab));
    view_->keyDown(key(TimelineFocus::kKeyDown));
    ASSERT_EQ(focusedName(content().accessibleNodes()), "Call back");
    auto rowFrame = CairoImage::create({1000, 500});
    view_->drawRect(rowFrame->context(), view_->bounds());
    const auto row = view_->focus().focusedExtents();
    ASSERT_TRUE(row);
    const Point rowRing{row->x + row->width / 2, row->y - TimelineFocus::kRingWidth / 2};
    EXPECT_GE(contrastAt(*rowFrame, rowRing, {rowRing.x, row->y - 8}), 3.0) << c.theme.hexRGB();
  }
}

}  // namespace
}  // namespace tw
