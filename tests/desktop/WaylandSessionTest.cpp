// The real program natively on Wayland, in a headless sway of its own: the desktop mode as a
// layer-shell surface below the windows and click-through, the full-screen view above them with
// the timeline in front, `tidewell --full-screen-view` and Escape, pixels shot with grim, keys
// typed on the session's keyboard and a pointer through the compositor's virtual-pointer protocol;
// and the program on the same compositor's XWayland, as on a desktop without the layer shell.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "base/Colour.h"
#include "base/DefaultsStore.h"
#include "preferences/PreferenceKeys.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ShellTestSupport.h"
#include "tests/support/SwayTestSession.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"

#ifdef TIDEWELL_WAYLAND_WINDOW

namespace tw::test {
namespace {

constexpr int kWidth = 1280, kHeight = 800;
constexpr std::uint32_t kWallpaper = 0x305030;  // the background surface's colour
constexpr std::uint32_t kOtherWindow = 0xc04040;
constexpr std::uint32_t kShade = 0x336699;
// Another program's window, floating at a fixed place.
constexpr int kOtherX = 700, kOtherY = 300, kOtherWidth = 400, kOtherHeight = 300;

bool near(std::uint32_t a, std::uint32_t b, int tolerance = 3) {
  for (int shift : {0, 8, 16}) {
    int x = static_cast<int>((a >> shift) & 0xff), y = static_cast<int>((b >> shift) & 0xff);
    if (x - y > tolerance || y - x > tolerance) return false;
  }
  return true;
}

std::string config() {
  return "for_window [app_id=\"^tidewell-test-window$\"] floating enable, move position " +
         std::to_string(kOtherX) + " " + std::to_string(kOtherY) + "\n" +
         // The normal window floats at the size of its frame, as on a stacking desktop.
         "for_window [app_id=\"^org.tidewell.Tidewell$\"] floating enable\n";
}

// A screenshot into $TIDEWELL_SCREENSHOTS/<name>.png when that folder is set.
void keepScreenshot(const SwayTestSession& session, const std::string& name) {
  const char* folder = std::getenv("TIDEWELL_SCREENSHOTS");
  if (!folder || !*folder) return;
  std::filesystem::create_directories(folder);
  session.screenshot(std::string(folder) + "/" + name + ".png");
}

class WaylandSessionTest : public ::testing::Test {
 protected:
  WaylandSessionTest() : session(kWidth, kHeight, config()) {}

  void SetUp() override {
    ASSERT_TRUE(session.ok()) << session.error();
    wallpaper = startClient({"--background", "#305030"}, "wallpaper");
    ASSERT_TRUE(waitForLine(temp.file("wallpaper.log"), "ready")) << "no wallpaper";
  }

  ChildProcess::Environment environment() const {
    return session.environment(temp.file("home"), temp.file("config"));
  }

  std::unique_ptr<ChildProcess> startClient(const std::vector<std::string>& arguments,
                                            const std::string& name) {
    std::vector<std::string> argv{TIDEWELL_WAYLAND_WINDOW};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return std::make_unique<ChildProcess>(argv, environment(), temp.file(name + ".log"));
  }

  static bool waitForLine(const std::string& file, const std::string& words, double seconds = 10) {
    return waitUntil([&] { return readText(file).find(words) != std::string::npos; }, seconds);
  }

  std::unique_ptr<DefaultsStore> preferences() const {
    return std::make_unique<DefaultsStore>(temp.file("config/tidewell/preferences.plist"));
  }

  std::string output() const { return readText(temp.file("tidewell.log")); }

  void startTidewell(std::vector<std::string> arguments) {
    std::vector<std::string> argv{TIDEWELL_BINARY, "--store", shellStore(), "--now",
                                  "2026-12-19T12:00"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    tidewell = std::make_unique<ChildProcess>(argv, environment(), temp.file("tidewell.log"));
  }

  int runTidewell(std::vector<std::string> arguments) {
    std::vector<std::string> argv{TIDEWELL_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess run(argv, environment(), temp.file("second.log"));
    auto status = run.waitExit(10);
    return status ? *status : -100;
  }

  // Polls screenshots until the condition holds on one.
  bool showsWithin(const std::function<bool(const SwayTestSession::Picture&)>& condition,
                   double seconds = 10) {
    return waitUntil(
        [&] {
          auto picture = session.screenshot();
          return !picture.empty() && condition(picture);
        },
        seconds);
  }

  // The test's pointer, driven through a named pipe.
  bool startPointer() {
    std::string pipe = temp.file("pointer.pipe");
    if (mkfifo(pipe.c_str(), 0600) != 0) return false;
    pointerPipe = open(pipe.c_str(), O_RDWR);
    if (pointerPipe < 0) return false;
    pointer = std::make_unique<ChildProcess>(
        std::vector<std::string>{TIDEWELL_WAYLAND_POINTER, std::to_string(kWidth),
                                 std::to_string(kHeight), pipe},
        environment(), temp.file("pointer.log"));
    return waitForLine(temp.file("pointer.log"), "ready");
  }
  void pointerDo(const std::string& command) {
    std::string line = command + "\n";
    ASSERT_EQ(write(pointerPipe, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }
  // Clicks at the place until the client's log shows the click (a new virtual device's first
  // events are lost for a while).
  bool clickUntil(int x, int y, int button, const std::string& log, const std::string& words) {
    return waitUntil(
        [&] {
          pointerDo("move " + std::to_string(x) + " " + std::to_string(y));
          pointerDo("click " + std::to_string(button));
          return waitForLine(log, words, 0.3);
        },
        10);
  }

  void TearDown() override {
    if (pointerPipe >= 0) {
      pointerDo("quit");
      close(pointerPipe);
    }
    // No toolkit part was used wrongly on the way (a status icon made without an X11 tray gave a
    // critical at start whenever no status-notifier watcher answered in time).
    if (tidewell) {
      EXPECT_EQ(output().find("-CRITICAL **"), std::string::npos) << output();
    }
  }

  void keep(const std::string& name) { keepScreenshot(session, name); }

  TempDir temp;
  SwayTestSession session;
  std::unique_ptr<ChildProcess> wallpaper, other, tidewell, pointer;
  int pointerPipe = -1;
};

TEST_F(WaylandSessionTest, DesktopModeLiesBelowWindowsOverTheWallpaperAndLetsClicksThrough) {
  other = startClient({"--window", "#c04040"}, "other");
  ASSERT_TRUE(waitForLine(temp.file("other.log"), "ready"));
  startTidewell({"--window-mode", "2"});
  // The timeline's finish line, a tenth of the width in from the left (inside the inset).
  const int lineX = 16 + (kWidth - 32) / 10;
  auto drawn = [&](const SwayTestSession::Picture& picture) {
    bool line = false;
    for (int x = lineX - 2; x <= lineX + 2; ++x)
      line = line || !near(picture.at(x, 250), kWallpaper);
    return line;
  };
  ASSERT_TRUE(showsWithin(drawn)) << output();
  keep("wayland-desktop-mode");
  auto picture = session.screenshot();
  ASSERT_FALSE(picture.empty());
  // Below the other program's window: its colour shows whole.
  for (int y : {kOtherY + 5, kOtherY + kOtherHeight / 2, kOtherY + kOtherHeight - 5})
    for (int x : {kOtherX + 5, kOtherX + kOtherWidth / 2, kOtherX + kOtherWidth - 5})
      EXPECT_TRUE(near(picture.at(x, y), kOtherWindow))
          << x << "," << y << std::hex << " " << picture.at(x, y);
  // Translucent: between its cells the wallpaper shows unchanged.
  int wallpaperShows = 0;
  for (int x = 20; x < kOtherX; x += 7) wallpaperShows += near(picture.at(x, 300), kWallpaper, 0);
  EXPECT_GT(wallpaperShows, 10);
  EXPECT_EQ(preferences()->integerForKey(kFullScreenMode), 2);

  // A click on the timeline reaches what lies below it.
  ASSERT_TRUE(startPointer()) << readText(temp.file("pointer.log"));
  EXPECT_TRUE(clickUntil(lineX, 300, 272, temp.file("wallpaper.log"),
                         "click " + std::to_string(lineX) + " 300 1"))
      << readText(temp.file("wallpaper.log"));
}

TEST_F(WaylandSessionTest, TheFullScreenViewCoversTheWindowsWithTheTimelineInFrontUntilEscape) {
  preferences()->setColour(kShadeColour, Colour::rgb(0.2, 0.4, 0.6, 1.0));
  other = startClient({"--window", "#c04040"}, "other");
  ASSERT_TRUE(waitForLine(temp.file("other.log"), "ready"));
  startTidewell({"--window-mode", "0"});
  // The normal window: 70% of the screen, centred (896 x 560 at 192, 120), on its background
  // colour (black unless chosen); between its cells and panels at (640, 350) only the background
  // shows.
  auto normalShown = [&](const SwayTestSession::Picture& picture) {
    return near(picture.at(640, 350), 0x000000) && near(picture.at(60, 60), kWallpaper);
  };
  bool normal = showsWithin(normalShown);
  keep("wayland-normal-window");
  ASSERT_TRUE(normal) << output();

  // The command reaches the running Tidewell and toggles the view.
  ASSERT_EQ(runTidewell({"--full-screen-view"}), 0) << readText(temp.file("second.log"));
  auto viewShown = [&](const SwayTestSession::Picture& picture) {
    // The shade over the other program's window and the wallpaper, the timeline in front.
    return near(picture.at(kOtherX + kOtherWidth - 6, kOtherY + kOtherHeight - 6), kShade) &&
           near(picture.at(60, 60), kShade) && near(picture.at(640, 350), 0x000000);
  };
  bool shown = showsWithin(viewShown);
  keep("wayland-full-screen-view");
  ASSERT_TRUE(shown) << output();

  // One press of Escape closes it: the view takes the keyboard as it shows.
  auto viewGone = [&](const SwayTestSession::Picture& picture) {
    return near(picture.at(kOtherX + kOtherWidth - 6, kOtherY + kOtherHeight - 6), kOtherWindow) &&
           near(picture.at(60, 60), kWallpaper);
  };
  ASSERT_TRUE(session.typeKey("Escape"));
  EXPECT_TRUE(showsWithin(viewGone)) << output();

  // Once more by the command, and the command again takes it away.
  ASSERT_EQ(runTidewell({"--full-screen-view"}), 0);
  EXPECT_TRUE(showsWithin(viewShown));
  ASSERT_EQ(runTidewell({"--full-screen-view"}), 0);
  EXPECT_TRUE(showsWithin(viewGone));
}

TEST_F(WaylandSessionTest, TheRightClickMenusItemIsTheOneClickedWithThePointer) {
  startTidewell({"--window-mode", "0"});
  ASSERT_TRUE(showsWithin([](const SwayTestSession::Picture& picture) {
    return near(picture.at(640, 350), 0x000000);
  })) << output();
  ASSERT_TRUE(startPointer()) << readText(temp.file("pointer.log"));
  // The menu pops up at the pointer, its items one below the other from the top: the second,
  // "On the Desktop", lies about 40 points below the click.
  auto menuShown = [](const SwayTestSession::Picture& picture) {
    return !near(picture.at(470, 341), 0x000000, 20);
  };
  ASSERT_TRUE(waitUntil(
      [&] {
        pointerDo("move 400 300");
        pointerDo("click 273");
        return showsWithin(menuShown, 0.5);
      },
      10))
      << output();
  keep("wayland-context-menu");
  pointerDo("move 470 341");
  EXPECT_TRUE(waitUntil(
      [&] {
        pointerDo("move 470 341");
        return showsWithin(menuShown, 0.2) && preferences()->integerForKey(kFullScreenMode) == 0;
      },
      2));
  pointerDo("click 272");
  EXPECT_TRUE(waitUntil([&] { return preferences()->integerForKey(kFullScreenMode) == 2; }, 5))
      << "On the Desktop was chosen";
  keep("wayland-after-menu");
}

// Tidewell on the compositor's XWayland (as on GNOME, whose compositor has no layer shell): the
// right-click menu's item chosen with the pointer is the one clicked. (XWayland gave GTK a click's
// place about twice as far into the menu as the pointer was, which chose a lower item.)
class XwaylandSessionTest : public ::testing::Test {
 protected:
  XwaylandSessionTest()
      : session(kWidth, kHeight, "for_window [shell=\"xwayland\"] floating enable\n", true) {}

  ChildProcess::Environment environment() const {
    auto changes = session.environment(temp.file("home"), temp.file("config"));
    changes["DISPLAY"] = session.xDisplay();
    changes["TIDEWELL_BACKEND"] = std::string("x11");
    return changes;
  }
  std::unique_ptr<DefaultsStore> preferences() const {
    return std::make_unique<DefaultsStore>(temp.file("config/tidewell/preferences.plist"));
  }
  std::string output() const { return readText(temp.file("tidewell.log")); }
  bool showsWithin(const std::function<bool(const SwayTestSession::Picture&)>& condition,
                   double seconds = 10) {
    return waitUntil(
        [&] {
          auto picture = session.screenshot();
          return !picture.empty() && condition(picture);
        },
        seconds);
  }
  void pointerDo(const std::string& command) {
    std::string line = command + "\n";
    ASSERT_EQ(write(pointerPipe, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }
  void TearDown() override {
    if (pointerPipe >= 0) {
      pointerDo("quit");
      close(pointerPipe);
    }
  }
  void keep(const std::string& name) { keepScreenshot(session, name); }

  TempDir temp;
  SwayTestSession session;
  std::unique_ptr<ChildProcess> tidewell, pointer;
  int pointerPipe = -1;
};

TEST_F(XwaylandSessionTest, TheRightClickMenusItemIsTheOneClickedWithThePointer) {
  ASSERT_TRUE(session.ok()) << session.error();
  tidewell = std::make_unique<ChildProcess>(
      std::vector<std::string>{TIDEWELL_BINARY, "--store", shellStore(), "--now",
                               "2026-12-19T12:00", "--window-mode", "0"},
      environment(), temp.file("tidewell.log"));
  ASSERT_TRUE(showsWithin([](const SwayTestSession::Picture& picture) {
    return near(picture.at(640, 350), 0x000000);
  })) << output();
  std::string pipe = temp.file("pointer.pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  pointerPipe = open(pipe.c_str(), O_RDWR);
  ASSERT_GE(pointerPipe, 0);
  pointer = std::make_unique<ChildProcess>(
      std::vector<std::string>{TIDEWELL_WAYLAND_POINTER, std::to_string(kWidth),
                               std::to_string(kHeight), pipe},
      environment(), temp.file("pointer.log"));
  ASSERT_TRUE(waitUntil(
      [&] { return readText(temp.file("pointer.log")).find("ready") != std::string::npos; }, 10));
  auto menuShown = [](const SwayTestSession::Picture& picture) {
    return !near(picture.at(470, 341), 0x000000, 20);
  };
  ASSERT_TRUE(waitUntil(
      [&] {
        pointerDo("move 400 300");
        pointerDo("click 273");
        return showsWithin(menuShown, 0.5);
      },
      10))
      << output();
  keep("xwayland-context-menu");
  EXPECT_TRUE(waitUntil(
      [&] {
        pointerDo("move 470 341");
        return showsWithin(menuShown, 0.2) && preferences()->integerForKey(kFullScreenMode) == 0;
      },
      2));
  pointerDo("click 272");
  EXPECT_TRUE(waitUntil([&] { return preferences()->integerForKey(kFullScreenMode) == 2; }, 5))
      << "On the Desktop was chosen, not " << preferences()->integerForKey(kFullScreenMode)
      << output();
  keep("xwayland-after-menu");
}

// The hot key through the real portal front end and a GlobalShortcuts backend of the test's
// own, on the session's bus.
class WaylandPortalTest : public WaylandSessionTest {
 protected:
  void SetUp() override {
    WaylandSessionTest::SetUp();
    ASSERT_TRUE(std::filesystem::exists(TIDEWELL_PORTAL_FRONTEND))
        << "scripts/setup test unpacks the portal front end to " << TIDEWELL_PORTAL_FRONTEND;
    auto environment = this->environment();
    environment["XDG_DESKTOP_PORTAL_DIR"] = std::string(TIDEWELL_PORTAL_BACKEND);
    environment["XDG_CURRENT_DESKTOP"] = "tidewelltest";
    backend = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/bin/python3", std::string(TIDEWELL_PORTAL_BACKEND) +
                                                         "/global_shortcuts_backend.py"},
        environment, temp.file("backend.log"));
    ASSERT_TRUE(waitForLine(temp.file("backend.log"), "ready"))
        << readText(temp.file("backend.log"));
    frontEnd = std::make_unique<ChildProcess>(std::vector<std::string>{TIDEWELL_PORTAL_FRONTEND},
                                              environment, temp.file("portal.log"));
    ASSERT_TRUE(waitUntil(
        [&] {
          return call("org.freedesktop.portal.Desktop", "org.freedesktop.DBus.Properties.Get",
                      {"org.freedesktop.portal.GlobalShortcuts", "version"});
        },
        10))
        << readText(temp.file("portal.log"));
  }

  // A method call on the session's bus (gdbus); true when it was answered.
  bool call(const std::string& destination, const std::string& method,
            const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"gdbus",
                                  "call",
                                  "--session",
                                  "--dest",
                                  destination,
                                  "--object-path",
                                  "/org/freedesktop/portal/desktop",
                                  "--method",
                                  method};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess gdbus(argv, environment());
    auto status = gdbus.waitExit(10);
    return status && *status == 0;
  }
  bool key(const std::string& method) {
    return call("org.freedesktop.impl.portal.desktop.tidewelltest",
                "org.tidewell.TestShortcuts." + method, {PortalShortcutId()});
  }
  static std::string PortalShortcutId() { return "full-screen-view"; }

  std::unique_ptr<ChildProcess> backend, frontEnd;
};

TEST_F(WaylandPortalTest, TheHotKeyComesFromThePortalPressedAndReleasedAsOnX11) {
  preferences()->setColour(kShadeColour, Colour::rgb(0.2, 0.4, 0.6, 1.0));
  startTidewell({"--window-mode", "0"});
  ASSERT_TRUE(waitForLine(temp.file("tidewell.log"),
                          "The hot key comes from the desktop's global shortcuts portal"))
      << output();
  // Bound with the chosen key (F8 unless chosen otherwise) as the trigger asked for.
  ASSERT_TRUE(waitForLine(temp.file("backend.log"), "bound full-screen-view F8"))
      << readText(temp.file("backend.log")) << readText(temp.file("portal.log"));
  auto shown = [](const SwayTestSession::Picture& picture) {
    return near(picture.at(60, 60), kShade);
  };
  auto gone = [](const SwayTestSession::Picture& picture) {
    return near(picture.at(60, 60), kWallpaper);
  };
  ASSERT_TRUE(showsWithin(gone)) << output();

  // A short press opens the view, the next press takes it away.
  ASSERT_TRUE(key("Press"));
  ASSERT_TRUE(key("Release"));
  EXPECT_TRUE(showsWithin(shown)) << output();
  ASSERT_TRUE(key("Press"));
  ASSERT_TRUE(key("Release"));
  EXPECT_TRUE(showsWithin(gone));

  // Held for more than a second, the view shows only while the key is down.
  ASSERT_TRUE(key("Press"));
  ASSERT_TRUE(showsWithin(shown));
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // the key held down
  ASSERT_TRUE(key("Release"));
  EXPECT_TRUE(showsWithin(gone));
}

// The desktop's settings bind the shortcut to another key (ShortcutsChanged): the right-click
// menu shows the key it has now beside Full-Screen View; a trigger that is not a function key is
// shown nowhere, and the shortcut still works.
TEST_F(WaylandPortalTest, ABindingChangedInTheDesktopMovesTheMenusAccelerator) {
  preferences()->setColour(kShadeColour, Colour::rgb(0.2, 0.4, 0.6, 1.0));
  startTidewell({"--window-mode", "0"});
  ASSERT_TRUE(waitForLine(temp.file("backend.log"), "bound full-screen-view F8"));
  ASSERT_TRUE(showsWithin([](const SwayTestSession::Picture& picture) {
    return near(picture.at(640, 350), 0x000000);
  })) << output();
  ASSERT_TRUE(startPointer()) << readText(temp.file("pointer.log"));
  // The menu pops up at the pointer (400, 300), made afresh each time.
  auto menuShown = [](const SwayTestSession::Picture& picture) {
    return !near(picture.at(470, 341), 0x000000, 20);
  };
  // The accelerator drawn beside Full-Screen View, the menu's fourth line of text: what is drawn
  // in that line right of the label, apart from it by a wide gap (empty when nothing is). The
  // menu's top left corner lies at the pointer; its lines are found on the pixels, whatever the
  // font.
  auto acceleratorInk =
      [](const SwayTestSession::Picture& picture) -> std::optional<std::vector<bool>> {
    std::vector<bool> ink;
    const int left = 401, top = 301;
    // (Clear of the pointer's arrow, drawn at the corner.)
    int right = left + 20, bottom = top + 20;
    while (right < picture.width - 1 && !near(picture.at(right, top + 2), 0x000000, 20)) ++right;
    while (bottom < picture.height - 1 && !near(picture.at(right - 3, bottom), 0x000000, 20))
      ++bottom;
    auto inked = [&](int x, int y) { return !near(picture.at(x, y), 0xffffff, 40); };
    // The lines of text: runs of rows with something drawn right of the radio marks.
    std::vector<std::pair<int, int>> lines;
    for (int y = top + 2; y < bottom - 1; ++y) {
      bool any = false;
      for (int x = left + 24; x < right - 2 && !any; ++x) any = inked(x, y);
      if (!any) continue;
      if (lines.empty() || lines.back().second != y - 1)
        lines.push_back({y, y});
      else
        lines.back().second = y;
    }
    // Separators are lines too, of a row or two.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const auto& line) { return line.second - line.first < 4; }),
                lines.end());
    if (lines.size() < 8) return std::nullopt;  // not all of its eight items drawn yet
    auto [from, to] = lines[3];
    int lastInk = -1000;
    bool beside = false;
    for (int x = left + 24; x < right - 2; ++x) {
      bool column = false;
      for (int y = from; y <= to; ++y) column = column || inked(x, y);
      if (!column) continue;
      if (lastInk >= 0 && x - lastInk > 12) beside = true;  // the gap between label and key
      lastInk = x;
      if (beside)
        for (int y = from; y <= to; ++y) ink.push_back(inked(x, y));
    }
    return ink;
  };
  auto accelerator = [&](const std::string& name) {
    EXPECT_TRUE(waitUntil(
        [&] {
          pointerDo("move 400 300");
          pointerDo("click 273");
          return showsWithin(menuShown, 0.5);
        },
        10))
        << name;
    // Read once the menu's drawing holds still (two shots alike).
    std::vector<bool> ink, before;
    int shots = 0;
    EXPECT_TRUE(waitUntil(
        [&] {
          auto picture = session.screenshot();
          if (picture.empty() || !menuShown(picture)) return false;
          auto now = acceleratorInk(picture);
          if (!now) return false;
          before = std::move(ink);
          ink = std::move(*now);
          return shots++ > 0 && ink == before;
        },
        5))
        << name;
    keep("portal-menu-" + name);
    // Escape takes it away (typed again while the popup may not have the keyboard yet).
    EXPECT_TRUE(waitUntil(
        [&] {
          session.typeKey("Escape");
          return showsWithin([&](const SwayTestSession::Picture& p) { return !menuShown(p); }, 0.5);
        },
        5));
    return ink;
  };
  auto inked = [](const std::vector<bool>& ink) {
    return std::count(ink.begin(), ink.end(), true);
  };
  auto change = [&](const std::string& trigger) {
    ASSERT_TRUE(call("org.freedesktop.impl.portal.desktop.tidewelltest",
                     "org.tidewell.TestShortcuts.Change", {PortalShortcutId(), trigger}));
    ASSERT_TRUE(waitForLine(temp.file("backend.log"), "changed full-screen-view " + trigger));
  };

  auto f8 = accelerator("f8");
  EXPECT_GT(inked(f8), 20) << "F8 beside Full-Screen View";
  change("F9");
  EXPECT_TRUE(waitForLine(temp.file("tidewell.log"), "The hot key is F9 now")) << output();
  auto f9 = accelerator("f9");
  EXPECT_GT(inked(f9), 20) << "F9 beside Full-Screen View";
  EXPECT_NE(f9, f8) << "another key shown";

  change("CTRL+ALT+t");
  EXPECT_TRUE(waitForLine(temp.file("tidewell.log"), "The desktop bound the hot key to CTRL+ALT+t"))
      << output();
  auto other = accelerator("other-trigger");
  EXPECT_EQ(inked(other), 0) << "no function key, none shown";
  ASSERT_TRUE(key("Press"));
  ASSERT_TRUE(key("Release"));
  EXPECT_TRUE(showsWithin([](const SwayTestSession::Picture& picture) {
    return near(picture.at(60, 60), kShade);
  })) << "the shortcut still opens the view";
}

}  // namespace
}  // namespace tw::test

#endif
