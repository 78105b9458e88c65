// The whole program as a user meets it, on an X server with a window manager, a session bus, a
// status area and the accessibility bus: a fresh home holding a copy of the demo store, the
// timeline in the normal window (probed in screenshots of the screen), a calendar file added
// while it runs, the window modes chosen from the status menu, the list view read through the
// accessibility tree beside `tidewell list`, the hot key's shade, and a setting changed in the
// preferences window. The screenshots stay in the build folder (e2e-screenshots/, or
// $TIDEWELL_SCREENSHOTS when set).
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>

#include "base/Colour.h"
#include "base/DefaultsStore.h"
#include "calendar/CalendarColours.h"
#include "preferences/PreferenceKeys.h"
#include "preferences/Preferences.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DbusMenuProbe.h"
#include "tests/support/StatusNotifierTestHost.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/X11Probe.h"
#include "tests/support/XTestSession.h"

namespace tw::test {
namespace {

namespace fs = std::filesystem;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
// The first normal window: 70% of the screen, centred.
constexpr XRect kNormalWindow{192, 120, 896, 560};

// Each channel within the tolerance.
bool near(unsigned long pixel, unsigned long colour, int tolerance = 3) {
  for (int shift : {0, 8, 16}) {
    int a = static_cast<int>((pixel >> shift) & 0xff),
        b = static_cast<int>((colour >> shift) & 0xff);
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

// A colour drawn at an opacity over an opaque background, as 0xRRGGBB.
unsigned long over(const Colour& colour, double alpha, const Colour& background) {
  const double a = colour.alpha * alpha;
  auto channel = [a](double c, double b) {
    return static_cast<unsigned long>(std::lround(std::clamp(c * a + b * (1 - a), 0.0, 1.0) * 255));
  };
  return channel(colour.red, background.red) << 16 | channel(colour.green, background.green) << 8 |
         channel(colour.blue, background.blue);
}

// A screenshot of the whole screen, written as a PNG and read back from it.
class Screenshot {
 public:
  Screenshot(const X11Probe& probe, const std::string& name) {
    fs::create_directories(screenshotFolder());
    path_ = screenshotFolder() + "/" + name + ".png";
    probe.sync();
    if (!probe.screenshot(path_)) return;
    surface_ = cairo_image_surface_create_from_png(path_.c_str());
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface_);
      surface_ = nullptr;
    }
  }
  ~Screenshot() {
    if (surface_) cairo_surface_destroy(surface_);
  }
  Screenshot(const Screenshot&) = delete;
  Screenshot& operator=(const Screenshot&) = delete;

  bool ok() const { return surface_ != nullptr; }
  const std::string& path() const { return path_; }
  unsigned long pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= cairo_image_surface_get_width(surface_) ||
        y >= cairo_image_surface_get_height(surface_))
      return 0;
    auto* row =
        cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xffffff;
  }
  // How many pixels of the rectangle are near the colour.
  int count(const XRect& area, unsigned long colour, int tolerance = 3) const {
    int found = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
      for (int x = area.x; x < area.x + area.width; ++x)
        if (near(pixel(x, y), colour, tolerance)) ++found;
    return found;
  }
  // The first column of the area (counted from its left edge) holding three pixels or more
  // near the colour; -1 when none does.
  int firstColumn(const XRect& area, unsigned long colour, int tolerance = 3) const {
    for (int x = area.x; x < area.x + area.width; ++x) {
      int inColumn = 0;
      for (int y = area.y; y < area.y + area.height; ++y)
        if (near(pixel(x, y), colour, tolerance)) ++inColumn;
      if (inColumn >= 3) return x - area.x;
    }
    return -1;
  }
  // The number of separate runs of at least `width` columns in which each column holds ten
  // pixels or more near the colour: side by side panels of that background.
  int columnRuns(const XRect& area, unsigned long colour, int width) const {
    int runs = 0, run = 0;
    for (int x = area.x; x <= area.x + area.width; ++x) {
      int inColumn = 0;
      for (int y = area.y; x < area.x + area.width && y < area.y + area.height; ++y)
        if (near(pixel(x, y), colour)) ++inColumn;
      if (inColumn >= 10) {
        ++run;
      } else {
        if (run >= width) ++runs;
        run = 0;
      }
    }
    return runs;
  }
  // Whether a vertical line of the colour (over whatever lies beneath, so each pixel is only
  // asked to be yellowish: red and green alike and well above blue) runs down most of the
  // rectangle's height within a point of x.
  bool hasYellowLineAt(const XRect& area, int x) const {
    int rows = 0;
    for (int y = area.y + 2; y < area.y + area.height - 2; ++y) {
      for (int dx = -1; dx <= 1; ++dx) {
        unsigned long p = pixel(area.x + x + dx, y);
        int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
        if (r > 150 && std::abs(r - g) < 40 && r - b > 100) {
          ++rows;
          break;
        }
      }
    }
    return rows > (area.height - 4) * 9 / 10;
  }

 private:
  std::string path_;
  cairo_surface_t* surface_ = nullptr;
};

class EndToEndTest : public ::testing::Test {
 protected:
  EndToEndTest()
      : home_("HOME", temp.file("home")),
        config_("XDG_CONFIG_HOME", temp.file("config")),
        session(kScreenWidth, kScreenHeight),
        probe(session.display()) {}

  void SetUp() override {
    ASSERT_TRUE(session.ok()) << session.error();
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import pyatspi' 2>/dev/null"), 0)
        << "python3-pyatspi is missing (scripts/setup test installs it)";
    // The demo store where Tidewell looks first in a fresh home.
    fs::create_directories(store().parent_path());
    fs::copy(sourceFolder() + "/examples/Calendars", store(), fs::copy_options::recursive);
  }

  fs::path store() const { return fs::path(temp.file("tidewell/home")) / "Library" / "Calendars"; }

  // The environment of the program and of the tools that look at it: the test session's, with
  // the accessibility bridge on.
  ChildProcess::Environment environment() const {
    auto changes = session.environment(temp.file("tidewell/home"), temp.file("tidewell/config"));
    changes["NO_AT_BRIDGE"] = std::nullopt;
    return changes;
  }

  void start() {
    ASSERT_TRUE(host.waitUntilReady(5));
    tidewell = std::make_unique<ChildProcess>(std::vector<std::string>{TIDEWELL_BINARY},
                                              environment(), temp.file("tidewell.log"));
    ASSERT_TRUE(host.waitForItem(20, item)) << "the status item registers\n" << output();
    menu = std::make_unique<DbusMenuProbe>(session.busAddress(), item);
    ASSERT_TRUE(menu->connected());
  }

  std::string output() const { return readText(temp.file("tidewell.log")); }

  // A calendar folder of the store with its colour and one event from start to end.
  void addCalendar(const std::string& name, const std::string& colour, const std::string& uid,
                   const std::string& summary, std::time_t start, std::time_t end) const {
    fs::path calendar = store() / (name + ".calendar");
    fs::create_directories(calendar / "Events");
    std::ofstream(calendar / "Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>Color</key><string>"
        << colour << "</string><key>Key</key><string>" << uid
        << "-calendar</string><key>Title</key><string>" << name
        << "</string><key>Type</key><string>Local</string></dict></plist>\n";
    auto stamp = [](std::time_t instant) {
      char text[32];
      std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", std::gmtime(&instant));
      return std::string(text);
    };
    std::ofstream(calendar / "Events" / (uid + ".ics"))
        << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tidewell tests//EN\r\nBEGIN:VEVENT\r\n"
           "UID:"
        << uid << "\r\nDTSTAMP:20250101T000000Z\r\nDTSTART:" << stamp(start)
        << "\r\nDTEND:" << stamp(end) << "\r\nSUMMARY:" << summary
        << "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  }

  // Quits through the status menu; the program ends with status 0.
  void quit() {
    EXPECT_TRUE(menu->click("Quit Tidewell"));
    EXPECT_EQ(tidewell->waitExit(15), std::optional<int>(0)) << output();
  }

  std::vector<XWindow> windows() const {
    return tidewell ? probe.windowsOf(tidewell->pid()) : std::vector<XWindow>{};
  }

  // The program's one window once the condition holds for it.
  XWindow waitForWindow(const std::function<bool(XWindow)>& condition, double seconds = 15) {
    XWindow found = 0;
    waitUntil(
        [&] {
          auto all = windows();
          found = all.size() == 1 && condition(all.front()) ? all.front() : 0;
          return found != 0;
        },
        seconds);
    return found;
  }
  XWindow waitForWindowOfType(const std::string& type, double seconds = 15) {
    return waitForWindow(
        [&](XWindow w) {
          return probe.atomNames(w, "_NET_WM_WINDOW_TYPE") == std::vector<std::string>{type};
        },
        seconds);
  }

  // Takes screenshots until one satisfies the condition (within the time); answers whether one
  // did. The last one taken stays under the name.
  bool screenshotUntil(const std::string& name, const std::function<bool(const Screenshot&)>& test,
                       double seconds) {
    return waitUntil(
        [&] {
          Screenshot shot(probe, name);
          return shot.ok() && test(shot);
        },
        seconds);
  }

  // What a program prints (run in the program's environment), or none when it does not end
  // with status 0 within the time. What a failed one printed goes to the test's log.
  std::optional<std::string> run(const std::vector<std::string>& argv, double seconds = 30) {
    std::string out = temp.file("run-" + std::to_string(++runs_) + ".txt");
    ChildProcess child(argv, environment(), out);
    auto status = child.waitExit(seconds);
    if (!status) child.terminate();
    if (!status || *status != 0) {
      std::string command;
      for (const auto& word : argv) command += (command.empty() ? "" : " ") + word;
      std::cerr << (status ? "failed: " : "timed out: ") << command << "\n" << readText(out);
      return std::nullopt;
    }
    return readText(out);
  }

  std::unique_ptr<DefaultsStore> preferencesFile() const {
    return std::make_unique<DefaultsStore>(temp.file("tidewell/config/tidewell/preferences.plist"));
  }

  // The border colour of a calendar colour text, as the timeline draws it at its opacity over
  // the normal window's background.
  unsigned long borderOnScreen(const std::string& colourText) const {
    static const auto sources = CalendarColours::Sources::load(sourceFolder() + "/resources");
    auto store = preferencesFile();
    Preferences preferences(*store);
    CalendarColours colours(colourText, "", sources);
    return over(colours.borderColour(), store->floatForKey(kAlphaValue),
                preferences.normalWindowBackgroundColour());
  }

  TempDir temp;
  ScopedEnv home_;
  ScopedEnv config_;
  XTestSession session;
  X11Probe probe;
  StatusNotifierTestHost host{session.busAddress()};
  StatusNotifierTestHost::Item item;
  std::unique_ptr<DbusMenuProbe> menu;
  std::unique_ptr<ChildProcess> tidewell;
  int runs_ = 0;
};

// Collapses every run of blanks and tabs to one space, per line, dropping empty lines.
std::vector<std::string> normalisedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word, joined;
    while (words >> word) joined += (joined.empty() ? "" : " ") + word;
    if (!joined.empty()) lines.push_back(joined);
  }
  return lines;
}

TEST_F(EndToEndTest, TheNormalWindowShowsTheDemoStoreAndAFileAddedToIt) {
  ASSERT_NO_FATAL_FAILURE(start());
  XWindow window = waitForWindowOfType("_NET_WM_WINDOW_TYPE_NORMAL");
  ASSERT_NE(window, 0u) << output();
  ASSERT_TRUE(waitUntil([&] { return probe.geometry(window) == kNormalWindow; }, 10))
      << toString(probe.geometry(window));
  const XRect frame = probe.geometry(window);

  // Cells in the demo calendars' border colours, and the finish line a tenth of the width from
  // the left edge, where the cells travel.
  const std::vector<std::string> demoColours{"#1BADF8", "#F9A11B", "#CC73E1", "#63DA38"};
  auto calendarsShown = [&](const Screenshot& shot) {
    int shown = 0;
    for (const auto& colour : demoColours)
      if (shot.count(frame, borderOnScreen(colour)) > 20) ++shown;
    return shown;
  };
  const int finishLine = static_cast<int>(frame.width * 0.1);
  // The todo list and the special events, side by side in their background colour at their
  // opacity (the two share their defaults).
  auto file = preferencesFile();
  Preferences preferences(*file);
  const unsigned long panelBackground =
      over(*file->colourForKey(kTodoPanelBackground), file->floatForKey(kTodoPanelOpacity),
           preferences.normalWindowBackgroundColour());
  ASSERT_EQ(panelBackground, over(*file->colourForKey(kSpecialEventsPanelBackground),
                                  file->floatForKey(kSpecialEventsPanelOpacity),
                                  preferences.normalWindowBackgroundColour()));
  EXPECT_TRUE(screenshotUntil(
      "1-normal-window",
      [&](const Screenshot& shot) {
        return calendarsShown(shot) >= 2 && shot.hasYellowLineAt(frame, finishLine) &&
               shot.columnRuns(frame, panelBackground, 100) == 2;
      },
      20))
      << "cells of at least two calendars, the finish line at x = " << finishLine
      << " and two panels\n"
      << output();

  // A calendar file added to the store while the program runs becomes a cell.
  const std::string addedColour = "#FF2968";
  for (const auto& colour : demoColours)
    ASSERT_NE(borderOnScreen(colour), borderOnScreen(addedColour)) << colour;
  const std::time_t start = std::time(nullptr) + 26 * 3600;
  addCalendar("Added", addedColour, "e2e-added-1", "Added while running", start, start + 3 * 3600);
  EXPECT_TRUE(screenshotUntil(
      "2-file-added",
      [&](const Screenshot& shot) { return shot.count(frame, borderOnScreen(addedColour)) > 20; },
      30))
      << "the added calendar's cell appears\n"
      << output();

  quit();
}

TEST_F(EndToEndTest, TheStatusMenuSwitchesModesTheListViewListsTheAgendaAndTheHotKeyShades) {
  // A double click on a list-view row runs the calendar command: here a copy of the row's file.
  const std::string copied = temp.file("clicked.ics");
  {
    auto settings = preferencesFile();
    settings->setString(kCalendarApplicationCommand, "/bin/cp {file} " + copied);
    ASSERT_TRUE(settings->synchronize());
  }
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NE(waitForWindowOfType("_NET_WM_WINDOW_TYPE_NORMAL"), 0u) << output();
  EXPECT_EQ(menu->entry("Normal Window").toggleState, 1);

  // On the desktop.
  ASSERT_TRUE(menu->click("On the Desktop"));
  XWindow desktop = waitForWindowOfType("_NET_WM_WINDOW_TYPE_DESKTOP");
  EXPECT_NE(desktop, 0u) << output();
  EXPECT_TRUE(waitUntil([&] { return menu->entry("On the Desktop").toggleState == 1; }, 5));
  Screenshot(probe, "4-on-the-desktop");

  // The list view lists what `tidewell list` prints (read again should the minute turn between
  // the two).
  ASSERT_TRUE(menu->click("List View"));
  XWindow list =
      // A newcomer's windows say which store was chosen.
      waitForWindow([&](XWindow w) {
        // (and Evolution Data Server's calendars, where it is installed)
        return probe.text(w, "_NET_WM_NAME").rfind("Tidewell List \u2014 ~/Library/Calendars", 0) ==
               0;
      });
  ASSERT_NE(list, 0u) << output();
  EXPECT_TRUE(waitUntil([&] { return menu->entry("List View").toggleState == 1; }, 5));
  const std::string driver = sourceFolder() + "/tests/support/atspi_driver.py";
  std::vector<std::string> shown, printed;
  EXPECT_TRUE(waitUntil(
      [&] {
        shown = normalisedLines(
            run({"/usr/bin/python3", driver, "table", std::to_string(tidewell->pid())})
                .value_or(""));
        printed = normalisedLines(run({TIDEWELL_BINARY, "list"}).value_or(""));
        return !shown.empty() && shown == printed;
      },
      30));
  EXPECT_EQ(shown, printed);
  EXPECT_GE(shown.size(), 5u) << "the demo week";
  Screenshot(probe, "5-list-view");
  // The first row, below the column titles.
  const XRect listFrame = probe.geometry(list);
  ASSERT_TRUE(
      run({"xdotool", "mousemove", "--sync", std::to_string(listFrame.x + 80),
           std::to_string(listFrame.y + 40), "click", "--repeat", "2", "--delay", "120", "1"},
          10));
  EXPECT_TRUE(waitUntil([&] { return fs::exists(copied); }, 10))
      << "the double click ran the calendar command\n"
      << output();
  std::string event = readText(copied);
  EXPECT_NE(event.find("BEGIN:VEVENT"), std::string::npos) << "the row's own file: " << event;

  // Back to the normal window; the configured hot key calls up the shade over the whole screen
  // and takes it away again.
  ASSERT_TRUE(menu->click("Normal Window"));
  XWindow normal = waitForWindowOfType("_NET_WM_WINDOW_TYPE_NORMAL");
  ASSERT_NE(normal, 0u) << output();
  auto store = preferencesFile();
  const std::string key = "F" + std::to_string(Preferences(*store).hotKeyIndex());
  ASSERT_NE(key, "F0") << "a hot key is configured";
  ASSERT_TRUE(run({"xdotool", "key", key}, 10));
  XWindow shade = 0;
  EXPECT_TRUE(waitUntil(
      [&] {
        for (XWindow w : windows())
          if (w != normal && probe.geometry(w) == XRect{0, 0, kScreenWidth, kScreenHeight})
            shade = w;
        return shade != 0;
      },
      15))
      << "the shade covers the screen after " << key << "\n"
      << output();
  Screenshot(probe, "6-hot-key-shade");
  ASSERT_TRUE(run({"xdotool", "key", key}, 10));
  EXPECT_TRUE(waitUntil(
      [&] {
        auto all = windows();
        return all.size() == 1 && probe.geometry(all.front()) == kNormalWindow;
      },
      15))
      << "the shade goes with the second press, the normal window stays";

  quit();
}

// The fields of one line of the driver's element list.
std::vector<std::string> elementFields(const std::string& line) {
  std::vector<std::string> found;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) found.push_back(field);
  while (found.size() < 6) found.emplace_back();
  return found;
}

TEST_F(EndToEndTest, AScreenReaderReadsTheTimelinesCellsAndPanelRowsAndRunsTheirAction) {
  // The calendar command writes the parts of the item it is asked to show.
  const std::string shown = temp.file("shown.txt");
  {
    auto file = preferencesFile();
    file->setString(
        kCalendarApplicationCommand,
        "/bin/sh -c 'printf \"%s|%s\\n\" \"$1\" \"$2\" >> " + shown + "' sh {uid} {kind}");
    ASSERT_TRUE(file->synchronize());
  }
  ASSERT_NO_FATAL_FAILURE(start());
  XWindow window = waitForWindowOfType("_NET_WM_WINDOW_TYPE_NORMAL");
  ASSERT_NE(window, 0u) << output();
  ASSERT_TRUE(waitUntil([&] { return probe.geometry(window) == kNormalWindow; }, 10));
  const XRect frame = probe.geometry(window);
  const std::string driver = sourceFolder() + "/tests/support/atspi_driver.py";
  const std::string pid = std::to_string(tidewell->pid());
  auto elements = [&] {
    std::vector<std::vector<std::string>> found;
    std::istringstream in(
        run({"/usr/bin/python3", driver, "elements", pid, "Timeline"}).value_or(""));
    for (std::string line; std::getline(in, line);) found.push_back(elementFields(line));
    return found;
  };
  auto cells = [](const std::vector<std::vector<std::string>>& all) {
    std::vector<std::vector<std::string>> found;
    for (const auto& e : all)
      if (e[0] == "push button") found.push_back(e);
    return found;
  };

  // The cells: the demo week's titles (those `tidewell list` prints), in the order of their
  // starts, each with its time to go and its calendar, where its colour is drawn.
  std::vector<std::vector<std::string>> all;
  ASSERT_TRUE(waitUntil([&] { return cells(all = elements()).size() >= 3; }, 30)) << output();
  const std::string listed = run({TIDEWELL_BINARY, "list"}).value_or("");
  const auto timeline = cells(all);
  // Cells of the past (those the trailing edge still shows) are not listed.
  std::vector<std::vector<std::string>> coming;
  for (const auto& cell : timeline) {
    EXPECT_EQ(cell[4], "activate");
    EXPECT_NE(cell[2].find(", "), std::string::npos) << "date, time to go, calendar: " << cell[2];
    if (cell[2].find(" ago") == std::string::npos) coming.push_back(cell);
  }
  EXPECT_GE(coming.size(), 2u);
  std::size_t previous = 0;
  for (const auto& cell : coming) {
    EXPECT_NE(cell[2].find("in "), std::string::npos) << cell[2];
    // The first listing line of that title at or after the previous cell's.
    std::size_t at = listed.find(cell[1], previous);
    EXPECT_NE(at, std::string::npos) << cell[1] << " comes in start order";
    if (at != std::string::npos) previous = at;
  }
  const std::vector<std::string> demoColours{"#1BADF8", "#F9A11B", "#CC73E1", "#63DA38"};
  Screenshot shot(probe, "12-accessible-cells");
  ASSERT_TRUE(shot.ok());
  int placed = 0;
  for (const auto& cell : timeline) {
    std::istringstream place(cell[3]);
    XRect r{};
    place >> r.x >> r.y >> r.width >> r.height;
    // Only where the whole cell lies inside the window.
    if (r.x < frame.x || r.y < frame.y || r.x + r.width > frame.x + frame.width ||
        r.y + r.height > frame.y + frame.height || r.width < 10)
      continue;
    int inColour = 0;
    for (const auto& colour : demoColours) inColour += shot.count(r, borderOnScreen(colour));
    EXPECT_GT(inColour, r.width) << cell[1] << " at " << cell[3] << ", " << shot.path();
    ++placed;
  }
  EXPECT_GE(placed, 2) << "cells wholly in the window";
  // The todo panel as a list of the demo todos.
  auto todos = std::find_if(all.begin(), all.end(),
                            [](const auto& e) { return e[0] == "list" && e[1] == "Todos"; });
  ASSERT_NE(todos, all.end());
  ASSERT_NE(todos + 1, all.end());
  EXPECT_EQ((*(todos + 1))[0], "  list item");
  EXPECT_EQ((*(todos + 1))[1], "Renew passport");
  EXPECT_NE((*(todos + 1))[2].find("Priority 1"), std::string::npos) << (*(todos + 1))[2];

  // A calendar file added while it runs becomes a child, and its action shows it.
  const std::time_t start = std::time(nullptr) + 26 * 3600;
  addCalendar("Added", "#FF2968", "e2e-added-2", "Added for the reader", start, start + 3600);
  EXPECT_TRUE(waitUntil(
      [&] {
        for (const auto& cell : cells(elements()))
          if (cell[1] == "Added for the reader") return true;
        return false;
      },
      30))
      << output();
  EXPECT_EQ(run({"/usr/bin/python3", driver, "activate", pid, "Added for the reader"}),
            std::optional<std::string>("activated\n"));
  EXPECT_TRUE(waitUntil([&] { return readText(shown) == "e2e-added-2|event\n"; }, 10))
      << readText(shown) << output();

  quit();
}

TEST_F(EndToEndTest, TheTimelineIsUsedWithTheKeyboardAlone) {
  const std::string shown = temp.file("shown.txt");
  {
    auto file = preferencesFile();
    file->setString(
        kCalendarApplicationCommand,
        "/bin/sh -c 'printf \"%s|%s\\n\" \"$1\" \"$2\" >> " + shown + "' sh {uid} {kind}");
    ASSERT_TRUE(file->synchronize());
  }
  ASSERT_NO_FATAL_FAILURE(start());
  XWindow window = waitForWindowOfType("_NET_WM_WINDOW_TYPE_NORMAL");
  ASSERT_NE(window, 0u) << output();
  ASSERT_TRUE(waitUntil([&] { return probe.geometry(window) == kNormalWindow; }, 10));
  const std::string driver = sourceFolder() + "/tests/support/atspi_driver.py";
  const std::string pid = std::to_string(tidewell->pid());
  auto elements = [&] {
    std::vector<std::vector<std::string>> found;
    std::istringstream in(
        run({"/usr/bin/python3", driver, "elements", pid, "Timeline"}).value_or(""));
    for (std::string line; std::getline(in, line);) found.push_back(elementFields(line));
    return found;
  };
  auto focused = [&] {
    for (const auto& e : elements())
      if (e[5].find("focused") != std::string::npos) return e;
    return std::vector<std::string>(6);
  };
  std::vector<std::vector<std::string>> cells;
  ASSERT_TRUE(waitUntil(
      [&] {
        cells.clear();
        for (const auto& e : elements())
          if (e[0] == "push button") cells.push_back(e);
        return cells.size() >= 3;
      },
      30))
      << output();

  // Tab goes through the cells in the order of their starts (the reader lists them so).
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(run({"xdotool", "key", "Tab"}, 10));
    std::vector<std::string> now;
    EXPECT_TRUE(waitUntil([&] { return (now = focused())[1] == cells[i][1]; }, 5))
        << "Tab " << i + 1 << " focuses " << now[1] << ", not " << cells[i][1];
  }
  // Shift+Tab goes back.
  ASSERT_TRUE(run({"xdotool", "key", "shift+Tab"}, 10));
  EXPECT_TRUE(waitUntil([&] { return focused()[1] == cells[1][1]; }, 5));

  // Tab on to the todo panel, Down to its second row, Enter shows that todo.
  bool inTodos = false;
  for (int i = 0; i < 60 && !inTodos; ++i) {
    ASSERT_TRUE(run({"xdotool", "key", "Tab"}, 10));
    waitUntil([&] { return focused()[0] == "  list item"; }, 0.3);
    inTodos = focused()[1] == "Renew passport";
  }
  ASSERT_TRUE(inTodos) << "Tab reaches the todo panel after the cells";
  Screenshot(probe, "13-keyboard-focus");
  ASSERT_TRUE(run({"xdotool", "key", "Down"}, 10));
  EXPECT_TRUE(waitUntil([&] { return focused()[1] == "Prepare the review slides"; }, 5));
  ASSERT_TRUE(run({"xdotool", "key", "Return"}, 10));
  EXPECT_TRUE(waitUntil(
      [&] {
        const std::string text = readText(shown);
        return text.size() > 6 && text.substr(text.size() - 6) == "|todo\n";
      },
      10))
      << readText(shown) << output();

  quit();
}

TEST_F(EndToEndTest, ASettingChangedInThePreferencesWindowTakesEffectInTheRunningWindow) {
  ASSERT_NO_FATAL_FAILURE(start());
  XWindow window = waitForWindowOfType("_NET_WM_WINDOW_TYPE_NORMAL");
  ASSERT_NE(window, 0u) << output();
  ASSERT_TRUE(waitUntil([&] { return probe.geometry(window) == kNormalWindow; }, 10))
      << toString(probe.geometry(window));
  const XRect frame = probe.geometry(window);
  const int finishLine = static_cast<int>(frame.width * 0.1);
  ASSERT_TRUE(screenshotUntil(
      "7-before-the-preference",
      [&](const Screenshot& shot) { return shot.hasYellowLineAt(frame, finishLine); }, 20));
  if (!menu->entry("Preferences\xE2\x80\xA6").enabled)
    GTEST_SKIP() << "this build has no preferences window";

  // The preferences window from the status menu; "Events travel to the left" unticked through
  // the accessibility tree moves the finish line to the right.
  ASSERT_TRUE(menu->click("Preferences\xE2\x80\xA6"));
  const std::string driver = sourceFolder() + "/tests/support/atspi_driver.py";
  const std::string pid = std::to_string(tidewell->pid());
  EXPECT_EQ(
      run({"/usr/bin/python3", driver, "state", pid, "check box", "Events travel to the left"}),
      std::optional<std::string>("checked\n"));
  EXPECT_EQ(
      run({"/usr/bin/python3", driver, "click", pid, "check box", "Events travel to the left"}),
      std::optional<std::string>("unchecked\n"));
  EXPECT_TRUE(waitUntil([&] { return !preferencesFile()->boolForKey(kGoingLeft); }, 10));
  Screenshot(probe, "8-preferences-window");
  // The preferences window closed, so that nothing of it hides the line wherever it was placed.
  for (XWindow other : windows())
    if (other != window) probe.requestClose(other);
  EXPECT_TRUE(waitUntil([&] { return windows() == std::vector<XWindow>{window}; }, 10));
  EXPECT_TRUE(screenshotUntil(
      "9-preference-changed",
      [&](const Screenshot& shot) {
        return shot.hasYellowLineAt(frame, static_cast<int>(frame.width * 0.9)) &&
               !shot.hasYellowLineAt(frame, finishLine);
      },
      20))
      << "the finish line moves to 0.9 of the width\n"
      << output();

  quit();
}

TEST_F(EndToEndTest, ALookAheadChangedInThePreferencesWindowMovesTheRunningTimelinesCells) {
  // A calendar of its own colour with one event two hours ahead. Across the 896-point window its
  // cell starts at (7200 + 0.1 S) x 896 / S: at 100 with the week of the defaults, at 163 with a
  // look-ahead of 24 hours.
  const std::string colour = "#FF2968";
  const std::time_t begins = std::time(nullptr) + 2 * 3600;
  addCalendar("Ahead", colour, "e2e-ahead", "Two hours ahead", begins, begins + 3600);

  ASSERT_NO_FATAL_FAILURE(start());
  XWindow window = waitForWindowOfType("_NET_WM_WINDOW_TYPE_NORMAL");
  ASSERT_NE(window, 0u) << output();
  ASSERT_TRUE(waitUntil([&] { return probe.geometry(window) == kNormalWindow; }, 10))
      << toString(probe.geometry(window));
  const XRect frame = probe.geometry(window);
  const unsigned long border = borderOnScreen(colour);
  int before = -1;
  EXPECT_TRUE(screenshotUntil(
      "10-week-look-ahead",
      [&](const Screenshot& shot) { return (before = shot.firstColumn(frame, border)) >= 0; }, 20))
      << output();
  EXPECT_NEAR(before, 100, 5);
  if (!menu->entry("Preferences\xE2\x80\xA6").enabled)
    GTEST_SKIP() << "this build has no preferences window";

  // The look-ahead field set to 24 (hours) through the accessibility tree, the window closed.
  ASSERT_TRUE(menu->click("Preferences\xE2\x80\xA6"));
  const std::string driver = sourceFolder() + "/tests/support/atspi_driver.py";
  EXPECT_EQ(
      run({"/usr/bin/python3", driver, "set", std::to_string(tidewell->pid()), "Look ahead", "24"}),
      std::optional<std::string>("24\n"));
  EXPECT_TRUE(
      waitUntil([&] { return preferencesFile()->integerForKey(kHoursLookAheadValue) == 24; }, 10));
  for (XWindow other : windows())
    if (other != window) probe.requestClose(other);
  EXPECT_TRUE(waitUntil([&] { return windows() == std::vector<XWindow>{window}; }, 10));
  int after = -1;
  EXPECT_TRUE(screenshotUntil(
      "11-day-look-ahead",
      [&](const Screenshot& shot) {
        after = shot.firstColumn(frame, border);
        return after > before + 40;
      },
      20))
      << "the cell moves away from the finish line, from " << before << " to " << after << "\n"
      << output();
  EXPECT_NEAR(after, 163, 5);

  quit();
}

}  // namespace
}  // namespace tw::test
