// The Store tab's list of sources: adding folders, files, addresses and the desktop's
// calendars, removing them, what is written to the settings, and the reading that follows at
// once (a subscription fetched from a loopback HTTPS server and shown again offline).
#include "preferences_window/SourceListController.h"

#include <gtest/gtest.h>

#include "base/DefaultsStore.h"
#include "base/FileSystem.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "calendar/Calendar.h"
#include "calendar/StoreLocation.h"
#include "calendar/SubscriptionCache.h"
#include "headless/FixedDesktopCalendarService.h"
#include "model/CalloutQueue.h"
#include "model/DataModel.h"
#include "model/DesktopCalendarsFollower.h"
#include "model/SubscriptionUpdater.h"
#include "preferences/PreferenceKeys.h"
#include "services/CurlFetcher.h"
#include "tests/preferences_window/PreferencesWindowTestSupport.h"
#include "tests/support/LocalHttpsServer.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

constexpr const char* kSecret = "s3cr3t-t0ken";

std::string calendarFile(const std::string& name, const std::string& summary) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALNAME:" + name +
         "\r\nBEGIN:VEVENT\r\nUID:" + summary +
         "\r\nDTSTART:20270105T100000Z\r\nSUMMARY:" + summary +
         "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

class SourceListTest : public ::testing::Test, public test::PreferencesWindowFixture {
 protected:
  void SetUp() override { CalloutQueue::resetForTesting(); }
  void TearDown() override {
    controller.reset();
    model.reset();
    CalloutQueue::resetForTesting();
  }

  // The model reads what the settings choose, as the application does at start.
  // desktopAnswers: what the application knows of the desktop's calendar service.
  void start(std::function<bool()> desktopAnswers = {}) {
    model =
        std::make_unique<DataModel>(StoreLocation::choose({}, defaults).location, &defaults, false);
    model->updateCalendars();
    auto made = services(model.get());
    made.delegate.desktopCalendarsAnswer = std::move(desktopAnswers);
    controller = std::make_unique<PreferencesWindowController>(std::move(made));
    list = controller->sourceList();
    ASSERT_NE(list, nullptr);
  }
  HeadlessTableView& table() { return *window->headlessTableView("sourceTable"); }
  std::vector<std::string> rows() {
    std::vector<std::string> shown;
    for (int i = 0; i < table().numberOfRows(); ++i) {
      const auto& row = table().row(i);
      shown.push_back(row.at(0) + " " + row.at(1));
    }
    return shown;
  }
  std::vector<std::string> titles() {
    std::vector<std::string> found;
    for (auto& calendar : model->calendarsByOrder()) found.push_back(calendar->description());
    return found;
  }
  int rowOf(const std::string& text) {
    std::vector<std::string> shown = rows();
    for (std::size_t i = 0; i < shown.size(); ++i)
      if (shown[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
  }
  ControlSet& c() { return controller->controls(); }
  void type(const std::string& text) {
    c().textField("sourceEntryTF").userEdit(text);
    c().button("addSourceButton").userPress();
  }
  void remove(const std::string& text) {
    table().userSelectRow(rowOf(text));
    ASSERT_TRUE(c().button("removeSourceButton").isEnabled()) << text;
    c().button("removeSourceButton").userPress();
  }
  // Every text the tab shows.
  std::string everythingShown() {
    std::string all;
    for (int i = 0; i < table().numberOfRows(); ++i)
      for (const std::string& cell : table().row(i)) all += cell + "\n";
    all += c().textField("sourceEntryTF").message() + "\n" +
           c().textField("sourceListNote").stringValue();
    return all;
  }

  test::TempDir home;
  test::ScopedEnv home_{"HOME", home.path()};
  test::ScopedEnv data_{"XDG_DATA_HOME", home.file(".local/share")};
  test::ScopedEnv cache_{"XDG_CACHE_HOME", home.file(".cache")};
  std::unique_ptr<DataModel> model;
  std::unique_ptr<PreferencesWindowController> controller;
  SourceListController* list = nullptr;
};

TEST_F(SourceListTest, FoldersFilesAndAddressesAreAddedAndRemovedAndReadAtOnce) {
  home.write("first/home/a.ics", calendarFile("home", "first event"));
  home.write("second/club/b.ics", calendarFile("Club", "second event"));
  home.write("single.ics", calendarFile("Single", "file event"));
  defaults.setString(kCalendarStorePath, home.file("first"));
  start();
  EXPECT_EQ(rows(), (std::vector<std::string>{"Folder ~/first"}));
  EXPECT_EQ(table().row(0).at(2), "read, 1 calendar");
  EXPECT_FALSE(c().button("removeSourceButton").isEnabled());
  EXPECT_EQ(c().textField("sourceListNote").stringValue(), "");

  // A folder typed with ~, a file through the chooser, an address pasted.
  type("  ~/second ");
  EXPECT_EQ(c().textField("sourceEntryTF").stringValue(), "");
  c().button("addSourceFileButton").userPress();
  ASSERT_EQ(window->pathRequests.size(), 1u);
  EXPECT_EQ(window->pathRequests.front().request.kind, ControlWindow::PathRequest::Kind::File);
  window->answerPath(home.file("single.ics"));
  std::string address = "webcal://calendar.example.invalid/feeds/" + std::string(kSecret) + ".ics";
  type(address);
  EXPECT_EQ(rows(),
            (std::vector<std::string>{"Folder ~/first", "Folder ~/second", "File ~/single.ics",
                                      "Subscription webcal://calendar.example.invalid/..."}));
  // Read at once: the new calendars are in the model; the address waits for its first fetch.
  EXPECT_EQ(titles(), (std::vector<std::string>{"home", "club", "Single"}));
  EXPECT_EQ(table().row(3).at(2), "waiting");
  EXPECT_EQ(everythingShown().find(kSecret), std::string::npos) << everythingShown();

  // The settings: the first folder as before, the others as records.
  EXPECT_EQ(defaults.stringForKey(kCalendarStorePath), home.file("first"));
  const PlistValue::Array& records = defaults.objectForKey(kCalendarSources).asArray();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0]["kind"].asString(), "folder");
  EXPECT_EQ(records[1]["path"].asString(), home.file("single.ics"));
  EXPECT_EQ(records[2]["address"].asString(), address);

  // Removing the first folder makes the next one first; a removed file is read no more.
  remove("~/first");
  remove("single.ics");
  EXPECT_EQ(defaults.stringForKey(kCalendarStorePath), home.file("second"));
  EXPECT_EQ(defaults.objectForKey(kCalendarSources).asArray().size(), 1u);
  EXPECT_EQ(titles(), (std::vector<std::string>{"club"}));
  EXPECT_EQ(table().selectedRow(), -1);
  EXPECT_FALSE(c().button("removeSourceButton").isEnabled());

  // The next start reads the same list.
  EXPECT_EQ(StoreLocation::choose({}, defaults).location.allSources(), list->sources());
}

TEST_F(SourceListTest, WhatCannotBeAddedIsSaidBesideTheFieldAndNothingChanges) {
  home.write("first/home/a.ics", calendarFile("home", "first event"));
  defaults.setString(kCalendarStorePath, home.file("first"));
  start();
  struct Case {
    std::string typed;
    std::string said;
  } cases[] = {
      {"   ", "Type or paste an address"},
      {"first", "whole path"},
      {"~/missing", "does not exist"},
      {"ftp://example.invalid/" + std::string(kSecret), "is not one Tidewell reads"},
      {home.file("first"), "in the list already"},
  };
  for (const Case& test : cases) {
    type(test.typed);
    std::string message = c().textField("sourceEntryTF").message();
    EXPECT_NE(message.find(test.said), std::string::npos) << test.typed << ": " << message;
    EXPECT_EQ(message.find(kSecret), std::string::npos) << message;
    EXPECT_EQ(rows().size(), 1u) << test.typed;
    // Typing again clears the message.
    c().textField("sourceEntryTF").userEdit("x");
    EXPECT_EQ(c().textField("sourceEntryTF").message(), "");
  }
  EXPECT_FALSE(defaults.objectForKey(kCalendarSources).isArray());
  // An address over http is added, with a warning that stays.
  type("http://example.invalid/" + std::string(kSecret));
  EXPECT_EQ(rows().size(), 2u);
  EXPECT_NE(c().textField("sourceEntryTF").message().find("without encryption"), std::string::npos);
  // A cancelled chooser adds nothing.
  c().button("addSourceFolderButton").userPress();
  window->answerPath("");
  EXPECT_EQ(rows().size(), 2u);
}

TEST_F(SourceListTest, ANewcomersAutomaticSourcesAreKeptWhenTheListIsFirstChanged) {
  home.write(".calendars/personal/a.ics", calendarFile("Personal", "vdir event"));
  home.write(".local/share/korganizer/std.ics", calendarFile("KDE", "kde event"));
  bool desktopAnswers = false;
  start([&] { return desktopAnswers; });
  EXPECT_EQ(rows(), (std::vector<std::string>{"Folder ~/.calendars",
                                              "File ~/.local/share/korganizer/std.ics"}));
  EXPECT_NE(c().textField("sourceListNote").stringValue().find("Found automatically"),
            std::string::npos);

  // The windows' titles follow: nothing to add once the user set the sources up, what was
  // found once the list is emptied again.
  std::vector<std::string> notes;
  NotificationCenter::Global().addObserver(
      this, notifications::kStoreChanged, [&](const Notification& notification) {
        notes.push_back(notification.userInfo[notifications::kTitleNote].asString());
      });
  type("https://example.invalid/" + std::string(kSecret) + "/basic.ics");
  EXPECT_EQ(rows().size(), 3u);
  EXPECT_EQ(notes, std::vector<std::string>{""});
  EXPECT_EQ(c().textField("sourceListNote").stringValue(), "");
  EXPECT_EQ(defaults.stringForKey(kCalendarStorePath), home.file(".calendars"));
  EXPECT_EQ(defaults.stringForKey(kCalendarStoreLayout), "vdir");
  EXPECT_EQ(defaults.objectForKey(kCalendarSources).asArray().size(), 2u);
  EXPECT_EQ(titles(), (std::vector<std::string>{"personal", "KDE"}));

  // The folder's layout from the Store tab applies to the first folder.
  c().popUpButton("calendarStoreLayoutPopup").userSelectItem(0);  // automatic
  EXPECT_EQ(defaults.stringForKey(kCalendarStoreLayout), "");
  EXPECT_EQ(rows().size(), 3u);

  // An emptied list configures nothing: the automatic places are looked at again, the desktop's
  // calendars among them when the service has answered meanwhile.
  desktopAnswers = true;
  for (int i = 0; i < 3; ++i) remove(i == 0 ? "~/.calendars" : i == 1 ? "std.ics" : "example");
  EXPECT_EQ(defaults.stringForKey(kCalendarStorePath).value_or(""), "");
  EXPECT_FALSE(defaults.objectForKey(kCalendarSources).isArray());
  EXPECT_EQ(rows(), (std::vector<std::string>{"Folder ~/.calendars",
                                              "File ~/.local/share/korganizer/std.ics",
                                              "Desktop calendars Evolution Data Server"}));
  EXPECT_NE(c().textField("sourceListNote").stringValue().find("Found automatically"),
            std::string::npos);
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.back(), "~/.calendars and 2 more");
  NotificationCenter::Global().removeObserver(this);
}

TEST_F(SourceListTest, WithOnlyTheDemoShownTheListIsEmptyAndTheFirstSourceReplacesTheDemo) {
  home.write("mine.ics", calendarFile("Mine", "my event"));
  start();
  ASSERT_TRUE(model->location().isDemo);
  EXPECT_EQ(table().numberOfRows(), 0);
  EXPECT_NE(table().emptyText().find("demo calendars"), std::string::npos);
  type("~/mine.ics");
  EXPECT_EQ(rows(), (std::vector<std::string>{"File ~/mine.ics"}));
  EXPECT_FALSE(model->location().isDemo);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Mine"}));
}

TEST_F(SourceListTest, TheDesktopsCalendarsAddedOrRemovedWhileRunningFollowTheService) {
  home.write("first/home/a.ics", calendarFile("home", "first event"));
  defaults.setString(kCalendarStorePath, home.file("first"));
  auto reading = std::make_shared<DesktopCalendars>();
  reading->answered = true;
  reading->calendars.push_back({"work-uid",
                                "Work",
                                "#3465a4",
                                "",
                                {"BEGIN:VEVENT\r\nUID:w\r\nDTSTART:20270105T090000Z\r\n"
                                 "SUMMARY:Stand-up\r\nEND:VEVENT\r\n"},
                                ""});
  FixedDesktopCalendarService service(reading);
  start();
  DesktopCalendarsFollower follower(service, *model);
  follower.follow();
  EXPECT_FALSE(follower.watching());  // not among the sources yet

  c().button("addDesktopCalendarsButton").userPress();
  EXPECT_TRUE(follower.watching());
  EXPECT_FALSE(c().button("addDesktopCalendarsButton").isEnabled());
  model->updateCalendars();  // the update the follower asked for
  EXPECT_EQ(titles(), (std::vector<std::string>{"home", "Work"}));
  EXPECT_EQ(defaults.objectForKey(kCalendarSources).asArray()[0]["kind"].asString(), "evolution");

  // Another change of the list makes a new location: it is handed the latest reading.
  type(home.file("first"));  // refused: in the list already
  home.write("more.ics", calendarFile("More", "more event"));
  type(home.file("more.ics"));
  model->updateCalendars();
  EXPECT_EQ(titles(), (std::vector<std::string>{"home", "Work", "More"}));
  remove("Evolution Data Server");
  EXPECT_EQ(titles(), (std::vector<std::string>{"home", "More"}));
  EXPECT_TRUE(c().button("addDesktopCalendarsButton").isEnabled());
}

// /feed/<secret> serves the file "feed"; every other path is a 404.
constexpr const char* kFeedHandler = R"(
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path.startswith('/feed/'):
            body = open(folder + '/feed', 'rb').read()
            self.send_response(200)
            self.send_header('Content-Type', 'text/calendar')
            self.send_header('Content-Length', str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        else:
            self.send_error(404)
    def log_message(self, *args):
        pass
)";

TEST_F(SourceListTest, APastedAddressShowsItsEventsAndItsKeptCopyAfterARestartOffline) {
  home.write("first/home/a.ics", calendarFile("home", "first event"));
  defaults.setString(kCalendarStorePath, home.file("first"));
  // The fetch runs on the program's own loop, in real time (not the fixture's virtual one).
  struct ProgramLoop {
    ProgramLoop() { RunLoop::install(nullptr); }
    ~ProgramLoop() { RunLoop::install(virtualLoop); }
    RunLoop* virtualLoop = RunLoop::installed();
  } programLoop;
  std::string address, port;
  {
    test::LocalHttpsServer server(kFeedHandler);
    if (!server.ok()) GTEST_SKIP() << "no test server (openssl or python3 missing)";
    server.write("feed", calendarFile("Club", "club night"));
    port = server.port();
    address = "webcals://127.0.0.1:" + server.port() + "/feed/" + kSecret;
    start();
    CurlFetcher fetcher;
    RunLoop& loop = RunLoop::Global();
    SubscriptionUpdater updater(fetcher, [&] {
      model->updateCalendars();
      loop.quit();
    });
    updater.setCaFile(server.caFile());
    updater.follow(*model);
    type(address);
    auto limit = loop.scheduleTimer(90, false, [&] { loop.quit(); });
    loop.run();  // until the feed has been fetched and read (or the limit)
    limit->invalidate();
    EXPECT_EQ(titles(), (std::vector<std::string>{"home", "Club"}))
        << SubscriptionCache::readState(CalendarSource::subscription(address)).lastError;
    int club = rowOf("Subscription");
    ASSERT_GE(club, 0);
    EXPECT_EQ(table().row(club).at(1), "webcals://127.0.0.1:" + port + "/...");
    EXPECT_EQ(table().row(club).at(2), "read, 1 calendar");
    controller.reset();
    model.reset();
  }
  // The server is gone: the next start shows the kept copy.
  start();
  EXPECT_EQ(titles(), (std::vector<std::string>{"home", "Club"}));
  EXPECT_EQ(everythingShown().find(kSecret), std::string::npos) << everythingShown();
  controller.reset();
  model.reset();
}

}  // namespace
}  // namespace tw
