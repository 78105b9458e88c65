// The running program and its calendar sources, on an X server with a session bus, a status area
// and the accessibility bus: a subscription address pasted into the preferences window's Store tab
// shows its events at once and again after a restart with its server gone; an event created through
// a private Evolution Data Server while the program runs, and a calendar its registry gains, show
// in its timeline.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

#include "base/DefaultsStore.h"
#include "preferences/PreferenceKeys.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LocalHttpsServer.h"
#include "tests/support/StatusNotifierTestHost.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/X11Probe.h"
#include "tests/support/XTestSession.h"

namespace tw::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSecret = "pr1vate-f33d-t0ken";

std::string stamp(std::time_t instant) {
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", std::gmtime(&instant));
  return text;
}

// One event, starting in two hours, in a calendar of that name.
std::string calendarText(const std::string& name, const std::string& uid,
                         const std::string& summary) {
  std::time_t start = std::time(nullptr) + 2 * 3600;
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tidewell tests//EN\r\nX-WR-CALNAME:" + name +
         "\r\nBEGIN:VEVENT\r\nUID:" + uid +
         "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" + stamp(start) +
         "\r\nDTEND:" + stamp(start + 3600) + "\r\nSUMMARY:" + summary +
         "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// /feed/<anything> serves the file "feed".
constexpr const char* kFeedHandler = R"(
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if not self.path.startswith('/feed/'):
            self.send_error(404); return
        body = open(folder + '/feed', 'rb').read()
        self.send_response(200)
        self.send_header('Content-Type', 'text/calendar')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
)";

class CalendarSourcesWindowTest : public ::testing::Test {
 protected:
  // The session bus starts services (Evolution Data Server) in this process's environment: a
  // home, configuration, data and cache of the test's own.
  CalendarSourcesWindowTest()
      : home_("HOME", temp.file("service/home")),
        config_("XDG_CONFIG_HOME", temp.file("service/config")),
        data_("XDG_DATA_HOME", temp.file("service/data")),
        cache_("XDG_CACHE_HOME", temp.file("service/cache")),
        session(1280, 800),
        probe(session.display()) {}

  void SetUp() override {
    ASSERT_TRUE(session.ok()) << session.error();
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import pyatspi' 2>/dev/null"), 0)
        << "python3-pyatspi is missing (scripts/setup test installs it)";
  }
  void TearDown() override {
    if (tidewell) tidewell->terminate();
  }

  // The program's environment: the session's, its own home and folders, the accessibility
  // bridge on, and the test server's certificate trusted.
  ChildProcess::Environment environment() const {
    auto changes = session.environment(temp.file("tidewell/home"), temp.file("tidewell/config"));
    changes["NO_AT_BRIDGE"] = std::nullopt;
    changes["XDG_DATA_HOME"] = temp.file("tidewell/data");
    changes["XDG_CACHE_HOME"] = temp.file("tidewell/cache");
    if (!caFile.empty()) changes["TIDEWELL_CA_FILE"] = caFile;
    return changes;
  }
  void start() {
    ASSERT_TRUE(host.waitUntilReady(10));
    tidewell = std::make_unique<ChildProcess>(std::vector<std::string>{TIDEWELL_BINARY},
                                              environment(), temp.file("tidewell.log"));
    ASSERT_TRUE(waitUntil([&] { return !probe.windowsOf(tidewell->pid()).empty(); }, 30))
        << output();
  }
  void stop() {
    if (tidewell) {
      EXPECT_EQ(tidewell->terminate(), 0) << output();
    }
    tidewell.reset();
  }
  std::string output() const { return readText(temp.file("tidewell.log")); }

  // What a program prints (in the program's environment), or none when it fails.
  std::optional<std::string> run(const std::vector<std::string>& argv, double seconds = 30) {
    std::string out = temp.file("run-" + std::to_string(++runs_) + ".txt");
    ChildProcess child(argv, environment(), out);
    auto status = child.waitExit(seconds);
    if (!status) child.terminate();
    if (!status || *status != 0) return std::nullopt;
    return readText(out);
  }
  std::optional<std::string> driver(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"/usr/bin/python3",
                                  sourceFolder() + "/tests/support/atspi_driver.py"};
    argv.push_back(arguments.at(0));
    argv.push_back(std::to_string(tidewell->pid()));
    argv.insert(argv.end(), arguments.begin() + 1, arguments.end());
    return run(argv);
  }
  // How many pixels of the program's largest window (its client area) are of the hue.
  int windowPixels(const std::function<bool(int, int, int)>& hue) {
    XRect area{};
    for (XWindow window : probe.windowsOf(tidewell->pid())) {
      XRect r = probe.geometry(window);
      if (r.width * r.height > area.width * area.height) area = r;
    }
    std::string path = temp.file("window.png");
    probe.sync();
    if (area.width <= 0 || !probe.screenshot(path)) return 0;
    cairo_surface_t* shot = cairo_image_surface_create_from_png(path.c_str());
    int found = 0;
    if (cairo_surface_status(shot) == CAIRO_STATUS_SUCCESS) {
      const int width = cairo_image_surface_get_width(shot);
      const int height = cairo_image_surface_get_height(shot);
      const int stride = cairo_image_surface_get_stride(shot);
      const unsigned char* data = cairo_image_surface_get_data(shot);
      for (int y = std::max(0, area.y); y < std::min(height, area.y + area.height); ++y)
        for (int x = std::max(0, area.x); x < std::min(width, area.x + area.width); ++x) {
          const uint32_t pixel = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
          if (hue((pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff)) ++found;
        }
    }
    cairo_surface_destroy(shot);
    return found;
  }
  // Whether one of the program's windows has that title.
  bool windowTitled(const std::string& title) {
    for (XWindow window : probe.windowsOf(tidewell->pid()))
      if (probe.text(window, "_NET_WM_NAME") == title) return true;
    return false;
  }
  // Whether the timeline shows a cell of that title (read through the accessibility tree).
  bool timelineShows(const std::string& title) {
    std::istringstream in(driver({"elements", "Timeline"}).value_or(""));
    for (std::string line; std::getline(in, line);)
      if (line.rfind("push button\t" + title + "\t", 0) == 0) return true;
    return false;
  }

  TempDir temp;
  ScopedEnv home_, config_, data_, cache_;
  XTestSession session;
  X11Probe probe;
  // A panel's status area, as on a desktop (the status item registers with it).
  StatusNotifierTestHost host{session.busAddress()};
  std::string caFile;
  std::unique_ptr<ChildProcess> tidewell;
  int runs_ = 0;
};

TEST_F(CalendarSourcesWindowTest, AnAddressPastedIntoTheStoreTabShowsItsEventsAndAgainOffline) {
  // A newcomer's calendar folder, found automatically.
  temp.write("tidewell/home/.calendars/personal/a.ics",
             calendarText("Personal", "personal-1", "Dentist"));
  std::string address;
  {
    LocalHttpsServer server(kFeedHandler);
    ASSERT_TRUE(server.ok()) << "the loopback HTTPS server (openssl, python3) did not start";
    server.write("feed", calendarText("Club", "club-1", "Club night"));
    caFile = temp.file("ca.pem");
    fs::copy_file(server.caFile(), caFile);
    address = "webcals://127.0.0.1:" + server.port() + "/feed/" + kSecret + ".ics";
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitUntil([&] { return timelineShows("Dentist"); }, 30)) << output();
    EXPECT_FALSE(windowTitled("Tidewell"));  // it names the newcomer's sources

    ASSERT_TRUE(run({TIDEWELL_BINARY, "--preferences"}).has_value()) << output();
    ASSERT_EQ(driver({"tab", "Store"}), std::optional<std::string>("selected\n")) << output();
    ASSERT_EQ(driver({"text", "Source to add", address}),
              std::optional<std::string>(address + "\n"));
    ASSERT_EQ(driver({"activate", "Add"}), std::optional<std::string>("activated\n"));

    // The list shows it, without its secret part, read; the timeline shows its event.
    std::string expected =
        "Subscription\twebcals://127.0.0.1:" + server.port() + "/...\tread, 1 calendar";
    std::string rows;
    EXPECT_TRUE(waitUntil(
        [&] {
          rows = driver({"table", "Place"}).value_or("");
          return rows.find(expected) != std::string::npos;
        },
        60))
        << rows << output();
    EXPECT_NE(rows.find("Folder\t~/.calendars\tread, 1 calendar"), std::string::npos) << rows;
    EXPECT_TRUE(waitUntil([&] { return timelineShows("Club night"); }, 30)) << output();
    // The normal window's title no longer names what a newcomer was given.
    EXPECT_TRUE(waitUntil([&] { return windowTitled("Tidewell"); }, 10)) << output();
    fs::create_directories(screenshotFolder());
    probe.sync();
    EXPECT_TRUE(probe.screenshot(screenshotFolder() + "/store-tab-sources.png"));
    stop();
  }

  // Kept in the settings: the automatic folder and the address.
  DefaultsStore settings(temp.file("tidewell/config/tidewell/preferences.plist"));
  EXPECT_EQ(settings.stringForKey(kCalendarStorePath),
            std::optional<std::string>(temp.file("tidewell/home/.calendars")));
  bool kept = false;
  for (const PlistValue& record : settings.objectForKey(kCalendarSources).asArray())
    kept = kept || record["address"].asString() == address;
  EXPECT_TRUE(kept);

  // The server is gone: the restarted program shows the kept copy.
  ASSERT_NO_FATAL_FAILURE(start());
  EXPECT_TRUE(waitUntil([&] { return timelineShows("Club night"); }, 30)) << output();
  EXPECT_TRUE(timelineShows("Dentist"));
  stop();
  EXPECT_EQ(output().find(kSecret), std::string::npos) << output();
}

// Creates an event in a calendar of Evolution Data Server through its own D-Bus interface, as
// GNOME Calendar does.
constexpr const char* kCreateThroughTheService = R"(
import sys
from gi.repository import Gio, GLib
uid, ics = sys.argv[1], sys.argv[2]
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
def call(name, path, interface, method, args, reply):
    return bus.call_sync(name, path, interface, method, args, GLib.VariantType(reply) if reply else None,
                         Gio.DBusCallFlags.NONE, 20000, None)
for factory in ('org.gnome.evolution.dataserver.Calendar8', 'org.gnome.evolution.dataserver.Calendar7'):
    try:
        path, name = call(factory, '/org/gnome/evolution/dataserver/CalendarFactory',
                          'org.gnome.evolution.dataserver.CalendarFactory', 'OpenCalendar',
                          GLib.Variant('(s)', (uid,)), '(ss)').unpack()
        break
    except GLib.Error:
        continue
calendar = 'org.gnome.evolution.dataserver.Calendar'
call(name, path, calendar, 'Open', None, None)
print(call(name, path, calendar, 'CreateObjects', GLib.Variant('(asu)', ([ics], 0)), '(as)').unpack()[0][0])
)";

TEST_F(CalendarSourcesWindowTest, AnEventCreatedInEvolutionDataServerWhileItRunsShowsInTheWindow) {
  if (!fs::exists("/usr/libexec/evolution-source-registry"))
    GTEST_SKIP() << "Evolution Data Server is missing (scripts/setup test installs it)";
  // The service's own files: two local calendars, each in a colour of its own; the second empty.
  auto addSource = [&](const std::string& uid, const std::string& title, const std::string& colour,
                       const std::string& ics) {
    temp.write("service/data/evolution/calendar/" + uid + "/calendar.ics", ics);
    temp.write("service/config/evolution/sources/" + uid + ".source",
               "[Data Source]\nDisplayName=" + title +
                   "\nEnabled=true\nParent=local-stub\n\n"
                   "[Calendar]\nBackendName=local\nColor=" +
                   colour + "\n");
  };
  addSource("family-1", "Family", "#3465a4", calendarText("Family", "swim-1", "Swimming"));
  addSource("school-1", "School", "#cc0000",
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tidewell tests//EN\r\nEND:VCALENDAR\r\n");
  // The cells as the window draws them: each calendar's hue.
  auto blue = [](int r, int g, int b) { return b > 110 && b > r + 50 && b > g + 25; };
  auto red = [](int r, int g, int b) { return r > 110 && r > g + 70 && r > b + 70; };
  auto green = [](int r, int g, int b) { return g > 110 && g > r + 35 && g > b + 70; };
  const int cell = 300;  // pixels: a cell is thousands

  // Nothing set up: the program finds the desktop's calendars.
  ASSERT_NO_FATAL_FAILURE(start());
  EXPECT_TRUE(waitUntil([&] { return windowPixels(blue) > cell; }, 90))
      << output() << run({TIDEWELL_BINARY, "sources"}).value_or("");
  EXPECT_LT(windowPixels(red), cell);

  // An event created through the service, as GNOME Calendar does.
  std::string event = calendarText("School", "added-1", "Parents evening");
  event = event.substr(event.find("BEGIN:VEVENT"));
  event = event.substr(0, event.find("END:VEVENT") + 10) + "\r\n";
  auto created = run({"/usr/bin/python3", "-c", kCreateThroughTheService, "school-1", event}, 60);
  ASSERT_TRUE(created.has_value()) << readText(temp.file("run-" + std::to_string(runs_) + ".txt"));
  EXPECT_TRUE(waitUntil([&] { return windowPixels(red) > cell; }, 60)) << output();

  // A calendar the registry gains while the program runs (an account set up) shows without a
  // restart.
  EXPECT_LT(windowPixels(green), cell);
  addSource("choir-1", "Choir", "#73d216", calendarText("Choir", "choir-1", "Choir practice"));
  EXPECT_TRUE(waitUntil([&] { return windowPixels(green) > cell; }, 60)) << output();
  EXPECT_GT(windowPixels(blue), cell);
  fs::create_directories(screenshotFolder());
  probe.screenshot(screenshotFolder() + "/eds-calendars-in-the-window.png");
  stop();
}

}  // namespace
}  // namespace tw::test
