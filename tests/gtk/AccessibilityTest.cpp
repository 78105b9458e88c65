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
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XTestSession.h"
#include "ui/TableDataSource.h"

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
};

XTestSession* AccessibilityTest::session_ = nullptr;
bool AccessibilityTest::gtkReady_ = false;

// Rows of one text column.
class Titles : public TableDataSource {
 public:
  int numberOfRows() const override { return static_cast<int>(rows.size()); }
  std::string objectValue(const std::string&, int row) const override { return rows[row]; }
  Colour textColour(int) const override { return Colour::rgb(0, 0, 0); }
  std::vector<std::string> rows;
};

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

}  // namespace
}  // namespace tw::test
