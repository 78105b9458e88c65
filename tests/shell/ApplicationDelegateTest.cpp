// The application delegate on headless services: the start-up order's effects, the status item
// and its icon, the observers it installs and removes, and the requests of a second start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/Clock.h"

#include "base/LogCapture.h"
#include "base/NotificationCenter.h"
#include "calendar/StoreLocation.h"
#include "headless/HeadlessHotKeyService.h"
#include "headless/HeadlessScreenSaverService.h"
#include "headless/HeadlessStatusItem.h"
#include "headless/HeadlessWindow.h"
#include "headless/ManualClockChangeWatch.h"
#include "headless/RecordingDesktopNotifier.h"
#include "headless/RecordingLauncher.h"
#include "headless/RecordingScriptRunner.h"
#include "model/DataModel.h"
#include "preferences/PreferenceKeys.h"
#include "reminders/ReminderScheduler.h"
#include "services/CommandScriptRunner.h"
#include "services/CommandTemplate.h"
#include "services/DistributedNotificationCenter.h"
#include "services/HostResolver.h"
#include "services/HttpFetcher.h"
#include "shell/ApplicationDelegate.h"
#include "shell/StatusMenu.h"
#include "tests/support/DataModelTestStore.h"
#include "tests/support/ShellTestSupport.h"
#include "timeline/EventCell.h"
#include "timeline/TimelineView.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"

namespace tw::test {
namespace {

// Holds the services a delegate borrows, so they outlive the delegates made inside the tests. The
// window mode is global state instead, so a test that starts a second delegate resets it in
// between.
class ApplicationDelegateTest : public ShellLogicTest {
 protected:
  ApplicationDelegateTest()
      : model(StoreLocation{StoreLocation::Layout::Vdir, shellStore(), home.file("contacts")},
              &defaults, false) {}

  // Builds a delegate that is not started yet. It owns the status item made by the factory; the
  // fixture keeps only a plain pointer, which is valid no longer than that delegate. Quitting just
  // counts, so a test can go on after it.
  std::unique_ptr<ApplicationDelegate> make(bool hasHost, bool withDesktopServices = false) {
    ApplicationDelegate::Services services{windows, distributed,
                                           [this, hasHost] {
                                             auto item =
                                                 std::make_unique<HeadlessStatusItem>(hasHost);
                                             statusItem = item.get();
                                             return item;
                                           },
                                           [this] { ++quits; }};
    services.defaults = &defaults;
    services.preferences = &preferences;
    services.model = &model;
    services.scriptRunner = &runner;
    if (withDesktopServices) {
      // Left out, these pointers stay unset and the delegate has to work without a hot key or a
      // screen saver.
      services.hotKeys = &hotKeys;
      services.screenSaver = &screenSaver;
      // One headless object plays both parts, so a test sets the saver's state and the session
      // lock in the same place.
      services.sessionLock = &screenSaver;
    }
    return std::make_unique<ApplicationDelegate>(std::move(services));
  }

  // The three steps in the order the application uses. Tests that look at the state between two
  // steps call them one by one.
  static void launch(ApplicationDelegate& delegate) {
    delegate.awakeFromNib();
    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching();
  }

  // Gives -1 while no window mode is open.
  int mode() const { return WindowModeState::Global().currentWindowMode; }

  DataModel model;
  DistributedNotificationCenter distributed;
  HeadlessHotKeyService hotKeys;
  HeadlessScreenSaverService screenSaver;
  HeadlessStatusItem* statusItem = nullptr;
  int quits = 0;
  RecordingScriptRunner runner;
};

TEST_F(ApplicationDelegateTest, StartUpShowsTheStatusItemThenTheStoredMode) {
  auto delegate = make(true);
  delegate->awakeFromNib();
  ASSERT_NE(statusItem, nullptr);
  EXPECT_TRUE(statusItem->isEnabled());
  EXPECT_TRUE(statusItem->highlightMode());
  EXPECT_EQ(statusItem->menu(), &delegate->statusMenu().menu());
  EXPECT_NE(statusItem->image().find("/icons/tdw22.svg"), std::string::npos) << statusItem->image();
  EXPECT_EQ(mode(), -1) << "no window before applicationWillFinishLaunching";

  // Stored only after awakeFromNib, yet it takes effect, so the mode is read in the next step and
  // not earlier.
  defaults.setInteger(kFullScreenMode, 2);
  delegate->applicationWillFinishLaunching();
  EXPECT_EQ(mode(), 2);
  EXPECT_TRUE(delegate->desktop());
  // The menu marks the open mode: state 1 is the check mark on the desktop item.
  EXPECT_EQ(delegate->statusMenu().desktopMenuItem().state(), 1);
  EXPECT_EQ(delegate->currentHotkeyNumber(), 0) << "no hot key without the screen-saver part";
  delegate->applicationDidFinishLaunching();
}

TEST_F(ApplicationDelegateTest, WithoutAHostModeSixOpensTheNormalWindowAndSaysWhy) {
  // Mode 6 opens no window and leaves only the status item. Without a host nobody would see that
  // item, so the application would run with no way to reach it.
  defaults.setInteger(kFullScreenMode, 6);
  LogCapture log;
  auto delegate = make(false);
  launch(*delegate);
  EXPECT_EQ(mode(), 0);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("No status-notifier host on the session bus"), std::string::npos);

  // The first delegate left mode 0 in the global state; without the reset, the check for -1 below
  // would see that value.
  WindowModeState::Global().reset();
  auto withHost = make(true);
  LogCapture quiet;
  launch(*withHost);
  EXPECT_EQ(mode(), -1);
  EXPECT_TRUE(quiet.lines().empty());
}

TEST_F(ApplicationDelegateTest, WithoutAHostClosingTheNormalOrListWindowQuits) {
  for (int stored : {0, 4}) {
    for (bool hasHost : {false, true}) {
      // Each of the four combinations starts from no window and no quits, because both values last
      // beyond a single delegate.
      WindowModeState::Global().reset();
      quits = 0;
      defaults.setInteger(kFullScreenMode, stored);
      auto delegate = make(hasHost);
      launch(*delegate);
      auto* window = dynamic_cast<HeadlessWindow*>(delegate->windowModes().currentWindow());
      ASSERT_NE(window, nullptr);
      window->requestClose();
      // With a host, the status item still gives access to the application, so closing a window
      // need not end it.
      EXPECT_EQ(quits, hasHost ? 0 : 1) << "mode " << stored << " host " << hasHost;
      // The normal window has no close button and stays; the list window closes.
      EXPECT_EQ(window->isClosed(), stored == 4);
      // A mode switch closes the window without quitting.
      quits = 0;
      // Switches to the other of the two modes, from 4 to 0 or from 0 to 4. The old window closes
      // on the way, which must not be taken for the user closing it.
      delegate->windowModes().openWindowMode(stored == 4 ? 0 : 4);
      EXPECT_EQ(quits, 0);
    }
  }
}

TEST_F(ApplicationDelegateTest, AHostThatComesOrGoesLaterDecidesWhetherClosingQuits) {
  defaults.setInteger(kFullScreenMode, 4);
  auto delegate = make(false);
  launch(*delegate);
  ASSERT_NE(statusItem, nullptr);
  auto* list = dynamic_cast<HeadlessWindow*>(delegate->windowModes().currentWindow());
  ASSERT_NE(list, nullptr);

  // The bar starts after Tidewell: closing the list view now only closes it.
  LogCapture log;
  // Stands for a status bar that starts late. The delegate has to react to the change, since what
  // it found at launch no longer holds.
  statusItem->setHasHost(true);
  list->requestClose();
  EXPECT_EQ(quits, 0);
  EXPECT_TRUE(list->isClosed());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("no longer quits"), std::string::npos) << log.lines()[0];
  // The closed window object is kept until this call, which is why isClosed() could still be asked
  // above; the list pointer must not be used after it.
  delegate->windowModes().releaseClosedWindows();

  // The bar goes with no window shown: the normal window opens, and closing quits again.
  statusItem->setHasHost(false);
  EXPECT_EQ(mode(), 0);
  auto* normal = dynamic_cast<HeadlessWindow*>(delegate->windowModes().currentWindow());
  ASSERT_NE(normal, nullptr);
  normal->requestClose();
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(defaults.integerForKey(kFullScreenMode), 4) << "the user's mode is kept";
}

TEST_F(ApplicationDelegateTest, ADoubleClickOnTheTimelinesCellReachesTheScriptRunner) {
  defaults.setInteger(kFullScreenMode, 0);
  auto delegate = make(true);
  launch(*delegate);
  TimelineView* view = delegate->windowModes().myView();
  ASSERT_NE(view, nullptr);
  const EventCell* target = nullptr;
  Point p;
  // Tries the middle of each cell and takes the first one that is really found at its own middle,
  // because another graphic may lie on top. The point stays set for the clicks below.
  for (const auto& cell : view->displayEvents()) {
    const Rect b = cell->bounds();
    p = {b.x + b.width / 2, b.y + b.height / 2};
    if (view->graphicUnderPoint(p) == cell.get()) {
      target = cell.get();
      break;
    }
  }
  ASSERT_NE(target, nullptr) << "a daily event of the store lies clear of the panels";
  // A click that also activates the window must count as a click on the cell, and not be used up
  // by the activation.
  EXPECT_TRUE(view->acceptsFirstMouse(MouseEvent{MouseEventType::LeftMouseDown, p, 1}));
  // A double click arrives as two full press and release pairs with click counts 1 and 2. Exactly
  // one script is expected, so the first pair must not run anything.
  for (int clicks : {1, 2}) {
    view->mouseDown(MouseEvent{MouseEventType::LeftMouseDown, p, clicks});
    view->mouseUp(MouseEvent{MouseEventType::LeftMouseUp, p, clicks});
  }
  ASSERT_EQ(runner.scripts.size(), 1u);
  EXPECT_EQ(runner.scripts[0].uid, target->uid());
  EXPECT_FALSE(runner.scripts[0].date.empty()) << "a daily event shows its occurrence's day";
}

// The preferences window's command fields show what a double click on the timeline's next
// event and next birthday would run: the very arguments the cell's own double click gives the
// launcher. Nothing runs meanwhile.
TEST_F(ApplicationDelegateTest, TheCommandFieldsPreviewTheTimelinesNextItems) {
  // A birthday three days ahead (the present is 2001-09-09 01:46:40 UTC).
  std::filesystem::create_directories(home.file("contacts"));
  // The card is in place before the launch. The temporary stream closes at the end of the
  // statement, so the file is complete by then.
  std::ofstream(home.file("contacts/ann.vcf"))
      << "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ann-card\r\nN:Lee;Ann;;;\r\nFN:Ann Lee\r\n"
         "BDAY:1990-09-12\r\nEND:VCARD\r\n";
  const std::string calendarCommand = "cal-show --uid {uid} {calendar} {date} {file}";
  const std::string contactsCommand = "card-show {name} {file}";
  // The same two texts go into the preferences and into the runner made below, so the preview and
  // the real double click start from equal commands.
  defaults.setString(kCalendarApplicationCommand, calendarCommand);
  defaults.setString(kContactsApplicationCommand, contactsCommand);
  defaults.setInteger(kFullScreenMode, 0);
  auto delegate = make(true);
  launch(*delegate);
  TimelineView* view = delegate->windowModes().myView();
  ASSERT_NE(view, nullptr);

  // What the soonest coming cell of each kind runs when double-clicked.
  RecordingLauncher launcher;
  // Takes the command texts by reference, which is fine because they are declared earlier in this
  // test and outlive the runner.
  CommandScriptRunner real([&] { return calendarCommand; }, [&] { return contactsCommand; },
                           launcher);
  DoubleClickServices services;
  services.runner = &real;
  services.addressBook = &model.icalParser().addressBook();
  // No full-screen view is open here, so closing it has nothing to do, but the double click still
  // gets something to call.
  services.closeFullScreenView = [] {};
  const EventCell* nextEvent = nullptr;
  const EventCell* nextBirthday = nullptr;
  for (const auto& cell : view->displayEvents()) {
    // Skips what has already begun, since the preview speaks of the next item. The present comes
    // from the test's clock.
    if (cell->dataEvent()->getStart().instant() < Clock::now()) continue;
    // A birthday is told from an event by its request: only a birthday's request carries a person.
    const bool birthday = cell->doubleClickRequest(services.addressBook).person.has_value();
    // A reference to one of the two pointers, so the assignment below stores the cell in the right
    // one. An earlier start replaces the kept cell; an equal start leaves the first one found.
    const EventCell*& slot = birthday ? nextBirthday : nextEvent;
    if (!slot || cell->dataEvent()->getStart().instant() < slot->dataEvent()->getStart().instant())
      slot = cell.get();
  }
  ASSERT_TRUE(nextEvent && nextBirthday) << "the daily events and Ann's birthday are coming";
  // The order matters: the event's arguments become ran[0] and the birthday's ran[1], and the
  // checks below rely on those positions.
  nextEvent->doDoubleClick(services);
  nextBirthday->doDoubleClick(services);
  ASSERT_EQ(launcher.ran.size(), 2u);

  // The title ends in the single ellipsis character, written as its three UTF-8 bytes; three dots
  // would not find the item.
  delegate->statusMenu().menu().itemWithTitle("Preferences\xE2\x80\xA6")->activate();
  ASSERT_NE(windows.lastControlWindow, nullptr);
  ControlSet& c = windows.lastControlWindow->controls();
  const std::string calendarLine = c.textField("calendarApplicationCommandTFPreview").stringValue();
  const std::string contactsLine = c.textField("contactsApplicationCommandTFPreview").stringValue();
  // The preview names the event in curly quotes, so the user can tell which item the shown command
  // is for.
  EXPECT_NE(calendarLine.find("\u201c" + nextEvent->dataEvent()->summary() + "\u201d"),
            std::string::npos)
      << calendarLine;
  EXPECT_NE(calendarLine.find("it runs: " + CommandTemplate::quotedLine(launcher.ran[0])),
            std::string::npos)
      << calendarLine;
  // Spelled out by hand as well, so that a mistake in quotedLine() cannot hide on both sides of
  // the comparison. The name needs quotes for its blank.
  EXPECT_NE(contactsLine.find("it runs: card-show 'Ann Lee' " + home.file("contacts/ann.vcf")),
            std::string::npos)
      << contactsLine;
  EXPECT_NE(contactsLine.find("it runs: " + CommandTemplate::quotedLine(launcher.ran[1])),
            std::string::npos)
      << contactsLine;
  EXPECT_EQ(launcher.ran.size(), 2u) << "the preview runs nothing";
  // The delegate got the fixture's recording runner, so a preview that really ran a command would
  // show up here and not in the launcher above.
  EXPECT_TRUE(runner.scripts.empty() && runner.people.empty());
}

TEST_F(ApplicationDelegateTest, ScreenChangesRefitTheDesktopWindowATenthOfASecondLater) {
  defaults.setInteger(kFullScreenMode, 2);
  // Without the inset, the window should fill the usable area exactly, so the frames can be
  // compared to the pixel.
  defaults.setBool(kInsetDesktopWindow, false);
  auto delegate = make(true);
  launch(*delegate);
  Window* window = delegate->windowModes().currentWindow();
  ASSERT_NE(window, nullptr);
  // The second rectangle is the usable area, here 40 points less than the full screen, as if a bar
  // had appeared at one edge.
  windows.setScreens({Screen{{0, 0, 1920, 1080}, {0, 40, 1920, 1040}, false}});
  time.advance(0.05);
  // After 0.05 s the old frame must still stand; the next step brings the total to 0.11 s, just
  // past the delay of a tenth.
  EXPECT_EQ(window->frame(), (Rect{0, 0, 1920, 1080}));
  time.advance(0.06);
  EXPECT_EQ(window->frame(), (Rect{0, 40, 1920, 1040}));
}

TEST_F(ApplicationDelegateTest, ScreenSaverNotificationsAndTheHotKeyReachTheirModes) {
  auto delegate = make(true, true);
  launch(*delegate);
  EXPECT_EQ(hotKeys.registeredKey(), 8) << "the preferences' hotKeyIndex";
  EXPECT_EQ(delegate->currentHotkeyNumber(), 8);
  MenuItem& menuItem = delegate->statusMenu().fullScreenViewMenuItem();
  EXPECT_TRUE(menuItem.isEnabled());
  EXPECT_EQ(menuItem.keyEquivalent(), "F8");
  menuItem.activate();
  EXPECT_TRUE(delegate->isFullScreenViewShown());
  // The same key closes what the menu item opened, so both go through one toggle.
  hotKeys.press();
  EXPECT_FALSE(delegate->isFullScreenViewShown());

  // The notification alone is not enough for this case: the saver is set as running and the
  // session as unlocked before it is posted.
  screenSaver.setActive(true);
  screenSaver.setLocked(false);
  distributed.post("com.apple.screensaver.didstart");
  // The mode is checked only after virtual time has moved on, because it need not change within
  // the post itself.
  time.advance(1.0);
  EXPECT_EQ(mode(), 5);
  distributed.post("com.apple.screensaver.willstop");
  EXPECT_EQ(mode(), 0);
}

TEST_F(ApplicationDelegateTest, TheFullScreenViewNeverShowsOverALockedOrIdleSession) {
  defaults.setInteger(kFullScreenMode, 2);
  // Set before the delegate exists, so it has to ask for the state at the start and cannot depend
  // on hearing of a change.
  screenSaver.setLocked(true);
  LogCapture log;
  auto delegate = make(true, true);
  launch(*delegate);
  auto request =
      ApplicationSession::Request{ApplicationSession::Request::Kind::ToggleFullScreenView};
  // Locked at start: neither the command nor the menu opens it.
  delegate->handleRequest(request);
  // The menu's action is called directly, so the refusal must lie in the action and not only in a
  // disabled item.
  delegate->fullScreenViewMenuAction();
  EXPECT_FALSE(delegate->isFullScreenViewShown());
  ASSERT_FALSE(log.lines().empty());
  EXPECT_NE(log.lines().back().find("does not open while the session is locked"),
            std::string::npos);

  // Unlike setLocked(), used above to prepare the state, this is the change as it happens while
  // the delegate is running.
  screenSaver.changeLock(false);
  delegate->handleRequest(request);
  EXPECT_TRUE(delegate->isFullScreenViewShown()) << "unlocked: the command toggles it";
  delegate->handleRequest(request);
  EXPECT_FALSE(delegate->isFullScreenViewShown());

  // The lock coming on, or the screen saver starting, closes it at once.
  delegate->openFullScreenView();
  // The view is open at this point, and no request or passing of time comes between the lock and
  // the check.
  screenSaver.changeLock(true);
  EXPECT_FALSE(delegate->isFullScreenViewShown());
  screenSaver.changeLock(false);
  delegate->openFullScreenView();
  // The session is unlocked again here, so the view can only be closed by the saver's start and
  // not by the lock.
  distributed.post("com.apple.screensaver.didstart");
  EXPECT_FALSE(delegate->isFullScreenViewShown());

  // Where the lock state cannot be known the view opens (the window service keeps it under
  // lock screens).
  delegate.reset();
  // The mode left by the first delegate is global and would otherwise carry over into the second
  // one.
  WindowModeState::Global().reset();
  // An empty value means unknown, which is different from false.
  screenSaver.setLocked(std::nullopt);
  auto unknown = make(true, true);
  launch(*unknown);
  unknown->handleRequest(request);
  EXPECT_TRUE(unknown->isFullScreenViewShown());
}

TEST_F(ApplicationDelegateTest, TeardownRemovesEveryObserver) {
  // Taken before the delegate is made, because the global centre may already hold observers of the
  // fixture's own objects. The number must be exactly this again at the end.
  std::size_t local = NotificationCenter::Global().observerCount();
  auto delegate = make(true);
  launch(*delegate);
  // The screen saver's start and stop, and the full-screen view's guard of the start.
  EXPECT_EQ(distributed.observerCount(), 3u);
  // Without this check the comparison after the teardown would also pass if nothing had ever been
  // registered.
  EXPECT_GT(NotificationCenter::Global().observerCount(), local);
  delegate.reset();
  EXPECT_EQ(distributed.observerCount(), 0u);
  EXPECT_EQ(NotificationCenter::Global().observerCount(), local);
  // A screen change normally schedules a refit a tenth of a second later. Had the destroyed
  // delegate left a callback behind, advancing the clock by a second would run it.
  windows.setScreens({Screen{{0, 0, 800, 600}, {0, 0, 800, 600}, false}});
  time.advance(1);  // nothing left to call
}

TEST_F(ApplicationDelegateTest, MenuItemsAndRequestsOfASecondStart) {
  defaults.setInteger(kFullScreenMode, 6);
  auto delegate = make(true);
  launch(*delegate);
  ASSERT_EQ(mode(), -1);

  delegate->statusMenu().listMenuItem().activate();
  EXPECT_EQ(mode(), 4);
  using Request = ApplicationSession::Request;
  delegate->handleRequest(Request{Request::Kind::OpenWindowMode, 2});
  EXPECT_EQ(mode(), 2);
  // Mode 5 is open to the screen saver's own notifications, but a request for it ends in the
  // normal window, 0.
  delegate->handleRequest(Request{Request::Kind::OpenWindowMode, 5});
  EXPECT_EQ(mode(), 0) << "the screen-saver mode is not for asking";
  // Asks for no mode of its own, so the open one must stay.
  delegate->handleRequest(Request{Request::Kind::Activate, 0});
  EXPECT_EQ(mode(), 0);
  delegate->handleRequest(Request{Request::Kind::Quit, 0});
  EXPECT_EQ(quits, 1);
  // The menu item and the request end in the same callback. It only counts here, so the delegate
  // is still usable for the steps that follow.
  delegate->statusMenu().menu().itemWithTitle("Quit Tidewell")->activate();
  EXPECT_EQ(quits, 2);
  // Preferences… opens the one preferences window; a second start asking for it raises it.
  MenuItem* preferencesItem =
      delegate->statusMenu().menu().itemWithTitle("Preferences\xE2\x80\xA6");
  ASSERT_NE(preferencesItem, nullptr);
  ASSERT_TRUE(preferencesItem->isEnabled());
  preferencesItem->activate();
  ASSERT_NE(windows.lastControlWindow, nullptr);
  EXPECT_EQ(windows.lastLayoutName, "TDWPreferences");
  EXPECT_TRUE(windows.lastControlWindow->shown);
  // Kept for comparison: a second window would replace the pointer in the window service.
  HeadlessControlWindow* preferencesWindow = windows.lastControlWindow;
  delegate->handleRequest(Request{Request::Kind::OpenPreferences, 0});
  EXPECT_EQ(windows.lastControlWindow, preferencesWindow);
  // Just one: the first opening shows the window and does not count as raising it.
  EXPECT_EQ(preferencesWindow->raiseCount, 1);
  // Without a launcher the commands that start other programs are insensitive.
  EXPECT_FALSE(delegate->statusMenu().menu().itemWithTitle("Open Calendar")->isEnabled());
}

TEST(StatusMenuTest, IconResourceByMenubarIconIndex) {
  // Indexes 0 to 3 have names of their own; others, such as 4, 7 and -1, fall back to the standard
  // icon, so a stray preference value still gives an image.
  for (auto [index, name] :
       {std::pair{0LL, "tdw22"}, std::pair{1LL, "tdw22Alt1"}, std::pair{2LL, "tdw22Alt2"},
        std::pair{3LL, "tdw22Alt3"}, std::pair{4LL, "tdw22"}, std::pair{7LL, "tdw22"},
        std::pair{-1LL, "tdw22"}})
    EXPECT_EQ(StatusMenu::statusIconName(index), name) << index;

  // A resource folder without the alternative image gives the standard one.
  TempDir resources;
  // Only two icons are written: index 1 finds its own file, and index 2, whose file is absent,
  // gets the standard path.
  resources.write("icons/tdw22.svg", "<svg/>");
  resources.write("icons/tdw22Alt1.svg", "<svg/>");
  EXPECT_EQ(StatusMenu::statusIconPath(1, resources.path()), resources.file("icons/tdw22Alt1.svg"));
  EXPECT_EQ(StatusMenu::statusIconPath(2, resources.path()), resources.file("icons/tdw22.svg"));
}

TEST(StatusMenuTest, TheShippedIconsExist) {
  for (long long index = 0; index < 4; ++index) {
    std::string path = StatusMenu::statusIconPath(index, TIDEWELL_FIXTURES "/../../resources");
    // Because a missing alternative silently turns into the standard icon, the path must contain
    // the index's own name; a check that some file exists would not notice the gap.
    EXPECT_NE(path.find(StatusMenu::statusIconName(index) + ".svg"), std::string::npos) << path;
    EXPECT_NE(readText(path).find("<svg"), std::string::npos) << path;
  }
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

// Counts requests and never calls back, so a check for updates begins but gets no answer during
// the test.
class NoFetcher : public HttpFetcher {
 public:
  void fetch(const HttpRequest&, std::function<void(HttpResponse)>) override { ++fetches; }
  int fetches = 0;
};

// Answers at once, inside the call itself, so whatever waits for the host goes on without the loop
// being run.
class AlwaysReachable : public HostResolver {
 public:
  void resolve(const std::string&, std::function<void(bool)> done) override { done(true); }
};

TEST_F(ApplicationDelegateTest, HousekeepingItemsAreShownWhenTheirAddressesAreSet) {
  RecordingLauncher launcher;
  AlwaysReachable resolver;
  NoFetcher fetcher;
  auto makeWith = [&] {
    // There is no status item factory here; the menu is reached through the delegate and exists
    // without one.
    ApplicationDelegate::Services services{windows, distributed, nullptr, [this] { ++quits; }};
    services.defaults = &defaults;
    services.preferences = &preferences;
    services.model = &model;
    services.launcher = &launcher;
    services.resolver = &resolver;
    services.fetcher = &fetcher;
    return std::make_unique<ApplicationDelegate>(std::move(services));
  };
  {
    // Lives in its own block so that it is gone before the second delegate is made on the same
    // services. No addresses are set yet, and the items that need one are absent and not merely
    // disabled.
    auto delegate = makeWith();
    Menu& menu = delegate->statusMenu().menu();
    EXPECT_TRUE(menu.itemWithTitle("Open Calendar")->isEnabled());
    EXPECT_TRUE(menu.itemWithTitle("Tidewell Manual")->isEnabled());
    EXPECT_EQ(menu.itemWithTitle("Tidewell Web Site"), nullptr);
    EXPECT_EQ(menu.itemWithTitle("Email the Developer"), nullptr);
    EXPECT_EQ(menu.itemWithTitle("Check for Updates\xE2\x80\xA6"), nullptr);
    menu.itemWithTitle("Open Calendar")->activate();
    EXPECT_EQ(launcher.defaultApplications, std::vector<std::string>{"text/calendar"});
  }
  defaults.setString(kWebSiteAddress, "https://tidewell.example/");
  defaults.setString(kDeveloperMailAddress, "dev@tidewell.example");
  defaults.setString(kVersionListAddress, "https://tidewell.example/versions.plist");
  // Made after the three addresses are stored, so its menu is built with them. It is not launched:
  // the items already work once the delegate is constructed.
  auto delegate = makeWith();
  Menu& menu = delegate->statusMenu().menu();
  menu.itemWithTitle("Tidewell Web Site")->activate();
  menu.itemWithTitle("Email the Developer")->activate();
  menu.itemWithTitle("Check for Updates\xE2\x80\xA6")->activate();
  // The web and mail items go to the launcher in the order they were activated, with the blank in
  // the subject written as %20. The update check adds nothing here and shows up as one fetch
  // instead.
  EXPECT_EQ(launcher.opened,
            (std::vector<std::string>{"https://tidewell.example/",
                                      "mailto:dev@tidewell.example?subject=Tidewell%20Message"}));
  EXPECT_EQ(fetcher.fetches, 1);
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

TEST_F(ApplicationDelegateTest, RemindersStartWithTheApplicationAndCatchUpAfterAClockJump) {
  TempDir store;
  // The talk starts 3600 s from the test's present, and the trigger lies 10 minutes before that,
  // so the alarm is due after 50 minutes.
  store.write("work/talk.ics",
              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:talk\r\nSUMMARY:Talk\r\n"
              "DTSTART:" +
                  utcStamp(time.now() + 3600) + "\r\nDTEND:" + utcStamp(time.now() + 7200) +
                  "\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT10M\r\nEND:VALARM\r\n"
                  "END:VEVENT\r\nEND:VCALENDAR\r\n");
  DataModel ownModel(StoreLocation{StoreLocation::Layout::Vdir, store.path(), ""}, &defaults,
                     false);
  RecordingDesktopNotifier notifier;
  ManualClockChangeWatch clock;
  ApplicationDelegate::Services services{windows, distributed, nullptr, [this] { ++quits; }};
  services.defaults = &defaults;
  services.preferences = &preferences;
  services.model = &ownModel;
  services.notifier = &notifier;
  services.clockChanges = &clock;
  // Kept inside the test's home folder, so remembered reminders do not mix with those of a real
  // user.
  services.reminderStateFolder = home.file("state/tidewell");
  auto delegate = std::make_unique<ApplicationDelegate>(std::move(services));
  launch(*delegate);
  // Reads the store now, so that the one alarm is already planned when it is checked below.
  ownModel.updateCalendars();
  ASSERT_NE(delegate->reminders(), nullptr);
  ASSERT_EQ(delegate->reminders()->planned().size(), 1u);

  // Asleep through the alarm's time: the queue's timer did not run; the jump catches up.
  CalloutQueue::Global().removeCalloutForObject(delegate->reminders());
  // Five minutes past the alarm and five before the talk begins. Nothing may be shown yet, since
  // the timer was taken out of the queue above.
  time.advance(55 * 60);
  EXPECT_TRUE(notifier.shownNotifications.empty());
  // Reports the jump; the reminder must come from this call, as no more time passes before the
  // check.
  clock.jump();
  ASSERT_EQ(notifier.shownNotifications.size(), 1u);
  EXPECT_EQ(notifier.shownNotifications[0].summary, "Talk");
  delegate.reset();
  clock.jump();  // told to no one
}

}  // namespace
}  // namespace tw::test
