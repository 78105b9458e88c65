// The timeline view as assistive technology reads it, on virtual time: its cells in time order
// with their texts and places, its panels as lists of rows, the actions, and what a screen
// reader is told as the cells come, go, are renamed and count down.
#include <gtest/gtest.h>

#include "backends/cairo/CairoImage.h"
#include "calendar/Todo.h"
#include "headless/RecordingScriptRunner.h"
#include "tests/timeline/TimelineTestSupport.h"
#include "timeline/TimelineAccessibility.h"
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

}  // namespace
}  // namespace tw
