#include "shell/appDelegate.h"

#include "model/CalloutQueue.h"
#include "platform/DefaultsStore.h"
#include "platform/DistributedNotificationCenter.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Resources.h"
#include "platform/RunLoop.h"
#include "platform/StatusItem.h"
#include "platform/WindowService.h"
#include "preferences/PreferenceKeys.h"
#include "preferences/Preferences.h"
#include "shell/HotkeyView.h"
#include "shell/LoginItem.h"
#include "shell/ScreenSaverHandling.h"
#include "shell/WindowModeState.h"

namespace tw {
namespace {

constexpr Selector kPerformScreenChangedNotification = "performScreenChangedNotification";
constexpr std::string_view kScreenSaverDidStart = "com.apple.screensaver.didstart";
constexpr std::string_view kScreenSaverWillStop = "com.apple.screensaver.willstop";

}  // namespace

appDelegate::appDelegate(Services services)
    : services_(std::move(services)),
      defaults_(services_.defaults ? *services_.defaults : DefaultsStore::Global()),
      preferences_(services_.preferences ? *services_.preferences : Preferences::Global()),
      statusMenu_(menuActions()),
      modes_(services_.windows, defaults_, preferences_, services_.model) {
  modes_.setMenuItems(&statusMenu_.normalMenuItem(), &statusMenu_.desktopMenuItem(),
                      &statusMenu_.listMenuItem());
  // A right click in the windows reaches the status menu also on desktops without a panel that
  // shows status items.
  modes_.setContextMenu(&statusMenu_.menu());
  hotkeyView_ = std::make_unique<HotkeyView>(modes_, services_.windows, preferences_,
                                             statusMenu_.exposeMenuItem(), services_.hotKeys);
  screenSaver_ = std::make_unique<ScreenSaverHandling>(modes_, defaults_, services_.screenSaver,
                                                       services_.sessionLock);
}

appDelegate::~appDelegate() {
  NotificationCenter::Global().removeObserver(this);
  services_.distributed.removeObserver(this);
  RunLoop::Global().cancelPerform(this);
  screenSaver_.reset();
  hotkeyView_.reset();
  statusItem_.reset();  // before the menu it shows
}

StatusMenu::Actions appDelegate::menuActions() {
  StatusMenu::Actions actions;
  actions.normalWindow = [this] { toggleNormalWindowAction(); };
  actions.desktop = [this] { toggleFullScreenDesktopAction(); };
  actions.listView = [this] { toggleListView(); };
  actions.expose = [this] { exposeMenuAction(); };
  // The preferences window, the calendar application, the manual, the web site, the mail to the
  // developer and the version check come with their own parts; until then they are shown
  // insensitive.
  actions.quit = [this] { quitAction(); };
  return actions;
}

// With no factory, or one that returns null, statusItem_ stays empty. Later code tests for that
// and goes on without an icon.
void appDelegate::awakeFromNib() {
  // (There is no software-update checker to become the delegate of: the version check of the
  // menu comes with the housekeeping commands.)
  if (services_.makeStatusItem) statusItem_ = services_.makeStatusItem();
  if (statusItem_) {
    setStatusItemImage();
    statusItem_->setHighlightMode(true);
    statusItem_->setMenu(&statusMenu_.menu());
    statusItem_->setEnabled(true);
  }
  // The preferences were touched when the delegate was made (which registered the defaults), so
  // every later read sees them.
}

void appDelegate::applicationWillFinishLaunching() {
  fullScreen_ = false;
  WindowModeState::Global().currentWindowMode = -1;
  currentHotkeyNumber_ = 0;

  // False both when there is no status item and when there is one but no host to show it; the two
  // cases are treated alike from here on.
  bool hasHost = statusItem_ && statusItem_->hasHost();
  if (!hasHost) {
    NSLog(
        "No status-notifier host on the session bus: the status menu is not shown; the "
        "window modes are in Tidewell's desktop menu entry.");
    // Nothing else on the desktop could end Tidewell: closing its window does.
    modes_.setCloseQuits([this] { quitAction(); });
  }
  // Comes after setCloseQuits, so the first window already has its way to quit when it opens.
  modes_.openDefaultWindow(hasHost);

  // All three observers are registered under this, which is the key the destructor removes them
  // by.
  NotificationCenter::Global().addObserver(
      this, kApplicationDidChangeScreenParametersNotification,
      [this](const Notification& notification) { screenChangedNotification(notification); });
  services_.distributed.addObserver(
      this, kScreenSaverDidStart,
      [this](const Notification& notification) { screenSaverDidStart(notification); });
  services_.distributed.addObserver(
      this, kScreenSaverWillStop,
      [this](const Notification& notification) { screenSaverWillStop(notification); });
  setHotKey(preferences_.hotKeyIndex());
  checkStartupItem();
}

void appDelegate::applicationDidFinishLaunching() {
  // Address Book changes need no observer here: the data model's file watcher watches the
  // address-book folder with the store and posts "calendarsUpdate" after a burst of changes.
  CalloutQueue::Global().doCallout();
}

void appDelegate::handleRequest(const ApplicationSession::Request& request) {
  using Kind = ApplicationSession::Request::Kind;
  switch (request.kind) {
    case Kind::Activate:
      modes_.bringForward();
      break;
    case Kind::OpenWindowMode:
      // As the menu does; the screen-saver mode is not for asking, and the rest opens mode 0.
      if (request.mode == 2)
        toggleFullScreenDesktopAction();
      else if (request.mode == 4)
        toggleListView();
      else
        toggleNormalWindowAction();
      break;
    case Kind::Quit:
      quitAction();
      break;
  }
}

// Reads the index from the defaults at each call, so the preferences window can call this again
// after a change and get the new icon.
void appDelegate::setStatusItemImage() {
  if (!statusItem_) return;
  statusItem_->setImage(
      StatusMenu::statusIconPath(defaults_.integerForKey(kMenubarIconIndex), Resources::folder()));
}

// Keeps the number hotkeyView_ returns, which need not be the index asked for.
void appDelegate::setHotKey(int index) {
  currentHotkeyNumber_ = hotkeyView_->setHotKey(index);
}

void appDelegate::exposeMenuAction() {
  hotkeyView_->exposeMenuAction();
}

void appDelegate::openHotkeyWindow() {
  hotkeyView_->openHotkeyWindow();
}

void appDelegate::closeHotkeyWindow() {
  hotkeyView_->closeHotkeyWindow();
}

void appDelegate::checkStartupItem() {
  if (services_.loginItem) services_.loginItem->checkStartupItem();
}

void appDelegate::screenSaverDidStart(const Notification& notification) {
  screenSaver_->screenSaverDidStart(notification);
}

void appDelegate::screenSaverWillStop(const Notification& notification) {
  screenSaver_->screenSaverWillStop(notification);
}

// With notifications at 0.00 and 0.05 seconds, the runs fall due at 0.10 and 0.15. The
// destructor's cancelPerform drops a run still waiting, whose lambda would otherwise use a
// destroyed object.
void appDelegate::screenChangedNotification(const Notification&) {
  // Each notification asks for one run, a tenth of a second later.
  RunLoop::Global().performAfterDelay(this, kPerformScreenChangedNotification, 0.1,
                                      [this] { performScreenChangedNotification(); });
}

// The preferences window calls this directly, without the delay.
void appDelegate::performScreenChangedNotification() {
  modes_.performScreenChangedNotification();
}

// The menu, a quit request and, where no host shows the status item, closing the window all end
// here. With no quit function set, nothing happens.
void appDelegate::quitAction() {
  if (services_.quit) services_.quit();
}

}  // namespace tw
