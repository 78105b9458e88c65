// What a screen reader reads of the GTK implementations: this process's windows read through the
// accessibility tree (AT-SPI, by the Python driver the end-to-end tests use) on an X server and a
// session bus of the test's own, with the accessibility bridge on.
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/gtk/GtkTableView.h"
#include "backends/gtk/GtkWindowService.h"
#include "base/DefaultsStore.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11Probe.h"
#include "tests/support/XTestSession.h"
#include "ui/AccessibleContent.h"
#include "ui/TableDataSource.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace tw::test {
namespace {

namespace fs = std::filesystem;

// Runs GTK's main loop until the condition holds or the time is up.
bool pumpUntil(const std::function<bool()>& condition, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return condition();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> found;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) found.push_back(line);
  return found;
}

class AccessibilityTest : public ::testing::Test {
 protected:
  // GTK keeps its display and its accessibility bridge for the whole process: one X session and
  // bus serve every test here.
  static void SetUpTestSuite() {
    // The accessibility bus's launcher, started by the session bus, keeps its socket in its home
    // folder: a home of the suite's own, so that no other session's launcher takes it away.
    home_ = new TempDir;
    homeEnv_ = new ScopedEnv("HOME", home_->path());
    runtimeEnv_ = new ScopedEnv("XDG_RUNTIME_DIR", home_->file("runtime"));
    fs::create_directories(home_->file("runtime"));
    fs::permissions(home_->file("runtime"), fs::perms::owner_all);
    session_ = new XTestSession(1024, 768);
    if (!session_->ok()) return;
    ScopedEnv display("DISPLAY", session_->displayName());
    ScopedEnv backend("GDK_BACKEND", "x11");
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", session_->busAddress());
    ScopedEnv bridge("NO_AT_BRIDGE", std::nullopt);
    ScopedEnv settings("GSETTINGS_BACKEND", "memory");
    gtkReady_ = gtk_init_check(nullptr, nullptr);
    if (gtkReady_) Gtk::Main::init_gtkmm_internals();
  }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
    delete runtimeEnv_;
    delete homeEnv_;
    delete home_;
  }

  void SetUp() override {
    ASSERT_TRUE(session_->ok()) << session_->error();
    ASSERT_TRUE(gtkReady_) << "GTK could not open " << session_->displayName();
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import pyatspi' 2>/dev/null"), 0)
        << "python3-pyatspi is missing (scripts/setup test installs it)";
  }

  // What the driver prints for this process (GTK's loop kept running meanwhile, so that this
  // process answers the reader); none when it fails.
  std::optional<std::string> drive(const std::vector<std::string>& arguments, double seconds = 30) {
    std::vector<std::string> argv{"/usr/bin/python3", driver(), arguments.front(),
                                  std::to_string(getpid())};
    argv.insert(argv.end(), arguments.begin() + 1, arguments.end());
    auto environment = session_->environment(temp.file("home"), temp.file("config"));
    environment["NO_AT_BRIDGE"] = std::nullopt;
    environment["ATSPI_DRIVER_TIMEOUT"] = "10";
    const std::string out = temp.file("driver-" + std::to_string(++runs_) + ".txt");
    ChildProcess child(argv, environment, out);
    pumpUntil([&] { return !child.running(); }, seconds);
    auto status = child.waitExit(0.5);
    if (!status || *status != 0) {
      ADD_FAILURE() << "the driver failed: " << readText(out);
      return std::nullopt;
    }
    return readText(out);
  }

  static std::string driver() {
    return fs::weakly_canonical(fs::path(TIDEWELL_FIXTURES) / ".." / "support" / "atspi_driver.py")
        .string();
  }

  TempDir temp;
  int runs_ = 0;
  static XTestSession* session_;
  static bool gtkReady_;
  static TempDir* home_;
  static ScopedEnv* homeEnv_;
  static ScopedEnv* runtimeEnv_;
};

TempDir* AccessibilityTest::home_ = nullptr;
ScopedEnv* AccessibilityTest::homeEnv_ = nullptr;
ScopedEnv* AccessibilityTest::runtimeEnv_ = nullptr;
XTestSession* AccessibilityTest::session_ = nullptr;
bool AccessibilityTest::gtkReady_ = false;

// The tree view inside a widget.
GtkTreeView* treeIn(GtkWidget* widget) {
  if (GTK_IS_TREE_VIEW(widget)) return GTK_TREE_VIEW(widget);
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkTreeView* found = nullptr;
  for (GList* child = children; child && !found; child = child->next)
    found = treeIn(GTK_WIDGET(child->data));
  g_list_free(children);
  return found;
}

// Rows of one text column.
class Titles : public TableDataSource {
 public:
  int numberOfRows() const override { return static_cast<int>(rows.size()); }
  std::string objectValue(const std::string&, int row) const override { return rows[row]; }
  Colour textColour(int) const override { return Colour::rgb(0, 0, 0); }
  std::vector<std::string> rows;
};

// A column narrower than its text cuts it with an ellipsis: every column's text renderer
// ellipsizes at the end, and the reader still gets the whole text.
TEST_F(AccessibilityTest, ATextWiderThanItsColumnEndsInAnEllipsis) {
  Titles titles;
  titles.rows = {"Quarterly planning with the whole team and the board"};
  GtkTableView table({{"title", "Title", 80}, {"when", "When", 60}});
  table.setDataSource(&titles);
  Gtk::Window window;
  window.set_default_size(200, 100);
  window.add(table.widget());
  window.show_all();
  ASSERT_TRUE(pumpUntil([&] { return window.get_mapped(); }, 5));
  GtkTreeView* tree = treeIn(GTK_WIDGET(table.widget().gobj()));
  ASSERT_TRUE(tree);
  ASSERT_EQ(gtk_tree_view_get_n_columns(tree), 2u);
  for (int i = 0; i < 2; ++i) {
    GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(gtk_tree_view_get_column(tree, i)));
    ASSERT_EQ(g_list_length(cells), 1u);
    PangoEllipsizeMode mode = PANGO_ELLIPSIZE_NONE;
    g_object_get(cells->data, "ellipsize", &mode, nullptr);
    g_list_free(cells);
    EXPECT_EQ(mode, PANGO_ELLIPSIZE_END) << i;
  }
  auto read = drive({"table"});
  ASSERT_TRUE(read);
  EXPECT_NE(read->find("Quarterly planning with the whole team and the board"), std::string::npos);
}

// After a re-read the accessibility tree reads what the table shows, also for rows whose text
// changed while their number stayed, and for rows that came or went.
TEST_F(AccessibilityTest, TheTableReadsItsNewTextsAfterAReload) {
  Titles titles;
  for (int i = 0; i < 131; ++i) titles.rows.push_back("Event " + std::to_string(i));
  GtkTableView table({{"title", "Title", 300}});
  table.setDataSource(&titles);
  Gtk::Window window;
  window.set_default_size(400, 300);
  window.add(table.widget());
  window.show_all();
  ASSERT_TRUE(pumpUntil([&] { return window.get_mapped(); }, 5));

  auto before = drive({"table"});
  ASSERT_TRUE(before);
  ASSERT_EQ(lines(*before).size(), 131u);
  EXPECT_EQ(lines(*before)[5], "Event 5");

  // The same number of rows, one title and the last changed (the reader has read them all).
  titles.rows[5] = "Renamed in its file";
  titles.rows[130] = "Last, renamed";
  table.reloadData();
  auto renamed = drive({"table"});
  ASSERT_TRUE(renamed);
  ASSERT_EQ(lines(*renamed).size(), 131u);
  EXPECT_EQ(lines(*renamed)[5], "Renamed in its file");
  EXPECT_EQ(lines(*renamed)[130], "Last, renamed");
  EXPECT_EQ(lines(*renamed)[6], "Event 6");

  // Fewer rows, each shifted by one: every row the reader sees is the new one.
  titles.rows.erase(titles.rows.begin());
  titles.rows.pop_back();
  table.reloadData();
  auto shifted = drive({"table"});
  ASSERT_TRUE(shifted);
  std::vector<std::string> expected(titles.rows.begin(), titles.rows.end());
  EXPECT_EQ(lines(*shifted), expected);

  window.remove();
}

// A view that draws its own elements, described as the test sets them.
class ElementsView : public View, public AccessibleContent {
 public:
  using View::View;
  AccessibleContent* accessibleContent() override { return this; }
  std::string accessibleName() const override { return "Elements"; }
  std::vector<AccessibleNode> accessibleNodes() const override {
    ++asked;
    return nodes;
  }
  bool activateAccessible(const std::string& id) override {
    activated.push_back(id);
    return true;
  }
  void setAccessibleChangeHandler(std::function<void()> handler) override {
    changed = std::move(handler);
  }
  std::vector<AccessibleNode> nodes;
  std::vector<std::string> activated;
  std::function<void()> changed;
  mutable int asked = 0;
};

AccessibleNode element(std::string id, AccessibleNode::Role role, std::string name,
                       std::string description, Rect extents) {
  AccessibleNode node;
  node.id = std::move(id);
  node.role = role;
  node.name = std::move(name);
  node.description = std::move(description);
  node.extents = extents;
  node.activatable = role != AccessibleNode::Role::List;
  return node;
}

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> found;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) found.push_back(field);
  while (found.size() < 6) found.emplace_back();
  return found;
}

// The view's elements as the reader finds them: their roles, texts and places on the screen,
// a list's rows below it, the action, and the tree following the view's changes.
TEST_F(AccessibilityTest, AViewsOwnElementsAreChildrenWithTheirTextsPlacesAndAction) {
  DefaultsStore defaults;
  GtkWindowService service(defaults);
  ElementsView view(Rect{0, 0, 400, 300});
  view.nodes = {
      element("cell/a", AccessibleNode::Role::Cell, "Stand-up", "9:30, in 10 mins, Work",
              {10, 200, 120, 60}),
      element("todos", AccessibleNode::Role::List, "Todos", "", {200, 20, 150, 100}),
  };
  view.nodes[1].children = {
      element("todos/1", AccessibleNode::Role::ListItem, "Pay rent", "Priority 1",
              {201, 80, 148, 30}),
      element("todos/2", AccessibleNode::Role::ListItem, "Call back", "", {}),
  };
  auto window = service.makeWindow({100, 100, 400, 300}, WindowStyle{true, false, true, true});
  window->setContentView(&view);
  window->makeKeyAndOrderFront();
  ASSERT_TRUE(pumpUntil([&] { return view.frame().height == 300; }, 5));
  pumpUntil([] { return false; }, 0.3);
  EXPECT_EQ(view.asked, 0) << "nothing is described before a reader asks";

  X11Probe probe(session_->display());
  auto windows = probe.windowsOf(getpid());
  ASSERT_EQ(windows.size(), 1u);
  const XRect frame = probe.geometry(windows.front());

  auto read = drive({"elements", "Elements"});
  ASSERT_TRUE(read);
  auto rows = lines(*read);
  ASSERT_EQ(rows.size(), 4u) << *read;
  auto cell = fields(rows[0]);
  EXPECT_EQ(cell[0], "push button");
  EXPECT_EQ(cell[1], "Stand-up");
  EXPECT_EQ(cell[2], "9:30, in 10 mins, Work");
  // View coordinates have their origin at the bottom left: the cell's top lies 300 - 260 below
  // the window's.
  EXPECT_EQ(cell[3], std::to_string(frame.x + 10) + " " + std::to_string(frame.y + 40) + " 120 60");
  EXPECT_EQ(cell[4], "activate");
  EXPECT_EQ(cell[5], "showing");
  auto list = fields(rows[1]);
  EXPECT_EQ(list[0], "list");
  EXPECT_EQ(list[1], "Todos");
  EXPECT_EQ(list[4], "");
  auto row = fields(rows[2]);
  EXPECT_EQ(row[0], "  list item");
  EXPECT_EQ(row[1], "Pay rent");
  EXPECT_EQ(row[2], "Priority 1");
  EXPECT_EQ(row[3],
            std::to_string(frame.x + 201) + " " + std::to_string(frame.y + 190) + " 148 30");
  auto hidden = fields(rows[3]);
  EXPECT_EQ(hidden[1], "  Call back" == hidden[0] ? "" : "Call back");
  EXPECT_EQ(hidden[5], "") << "a row on another page is not showing";

  // The action runs the view's, for that element.
  EXPECT_EQ(drive({"activate", "Call back"}), std::optional<std::string>("activated\n"));
  EXPECT_TRUE(pumpUntil([&] { return !view.activated.empty(); }, 5));
  EXPECT_EQ(view.activated, std::vector<std::string>{"todos/2"});

  // The view changes: a cell comes before the first, a row goes, the cell is renamed.
  ASSERT_TRUE(view.changed) << "the view is followed once read";
  view.nodes.insert(view.nodes.begin(), element("cell/0", AccessibleNode::Role::Cell, "Coffee",
                                                "9:00, now, Home", {0, 200, 5, 60}));
  view.nodes[1].name = "Stand-up, room 2";
  view.nodes[2].children.pop_back();
  view.changed();
  pumpUntil([] { return false; }, 0.5);
  read = drive({"elements", "Elements"});
  ASSERT_TRUE(read);
  rows = lines(*read);
  ASSERT_EQ(rows.size(), 4u) << *read;
  EXPECT_EQ(fields(rows[0])[1], "Coffee");
  EXPECT_EQ(fields(rows[1])[1], "Stand-up, room 2");
  EXPECT_EQ(fields(rows[2])[1], "Todos");
  EXPECT_EQ(fields(rows[3])[1], "Pay rent");

  window->setContentView(nullptr);
}

// What a screen reader hears as the view changes: a child added and removed, a rename, and
// nothing for an element whose texts stayed.
TEST_F(AccessibilityTest, TheReaderHearsChildrenComeAndGoAndRenamesOnlyWhereTheTextChanged) {
  DefaultsStore defaults;
  GtkWindowService service(defaults);
  ElementsView view(Rect{0, 0, 400, 300});
  view.nodes = {
      element("cell/a", AccessibleNode::Role::Cell, "Stand-up", "in 10 mins", {10, 200, 120, 60}),
      element("cell/b", AccessibleNode::Role::Cell, "Lunch", "in 2 hours", {200, 200, 120, 60}),
  };
  auto window = service.makeWindow({100, 100, 400, 300}, WindowStyle{true, false, true, true});
  window->setContentView(&view);
  window->makeKeyAndOrderFront();
  ASSERT_TRUE(pumpUntil([&] { return view.frame().height == 300; }, 5));
  ASSERT_TRUE(drive({"elements", "Elements"}));

  auto environment = session_->environment(temp.file("home"), temp.file("config"));
  environment["NO_AT_BRIDGE"] = std::nullopt;
  const std::string heard = temp.file("events.txt");
  ChildProcess listener({"/usr/bin/python3", driver(), "events", std::to_string(getpid()), "4"},
                        environment, heard);
  ASSERT_TRUE(pumpUntil([&] { return readText(heard).find("listening") != std::string::npos; }, 10))
      << readText(heard);

  view.nodes.insert(view.nodes.begin(), element("cell/0", AccessibleNode::Role::Cell, "Coffee",
                                                "now", {0, 200, 5, 60}));
  view.nodes[1].name = "Stand-up, room 2";
  view.changed();
  pumpUntil([] { return false; }, 0.6);
  view.nodes.erase(view.nodes.begin());
  view.changed();
  pumpUntil([&] { return !listener.running(); }, 10);
  const std::string text = readText(heard);
  EXPECT_NE(text.find("object:children-changed:add\tElements\tCoffee"), std::string::npos) << text;
  EXPECT_NE(text.find("object:children-changed:remove\tElements"), std::string::npos) << text;
  EXPECT_NE(text.find("object:property-change:accessible-name\tStand-up, room 2"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("Lunch"), std::string::npos) << "nothing of the element that stayed\n"
                                                   << text;
  window->setContentView(nullptr);
}

}  // namespace
}  // namespace tw::test
