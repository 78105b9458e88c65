// ApplicationDelegate: brings Tidewell up in its fixed order and connects the status menu, the
// window modes and the desktop's notifications.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "preferences_window/PreferencesWindowController.h"
#include "shell/OpenFailureNotice.h"
#include "shell/StatusMenu.h"
#include "shell/WindowModes.h"
#include "ui/ApplicationSession.h"
#include "ui/StatusItem.h"

namespace tw {

class DataModel;
class ClockChangeWatch;
class DesktopNotifier;
class FiredAlarmStore;
class ReminderPlanThread;
class ReminderScheduler;
class DefaultsStore;
class DistributedNotificationCenter;
class HostResolver;
class HousekeepingCommands;
class HttpFetcher;
class Launcher;
class VersionCheck;
class HotKeyService;
class FullScreenView;
class FullScreenViewLockGuard;
class LoginItem;
class PreferencesWindow;
class Preferences;
class ScreenSaverMode;
class ScreenSaverService;
class ScriptRunner;
class SessionLockService;
class StatusHostPresence;
class StatusItem;
class WindowService;
struct Notification;

class ApplicationDelegate {
 public:
  // What the delegate works with. Services not given are the process's Global() ones.
  struct Services {
    WindowService& windows;
    DistributedNotificationCenter& distributed;
    std::function<std::unique_ptr<StatusItem>()> makeStatusItem;
    std::function<void()> quit;
    DefaultsStore* defaults = nullptr;
    Preferences* preferences = nullptr;
    DataModel* model = nullptr;
    HotKeyService* hotKeys = nullptr;           // none: no global hot key
    ScreenSaverService* screenSaver = nullptr;  // none: the screen-saver mode never shows
    SessionLockService* sessionLock = nullptr;  // none: the screen-saver mode never shows
    LoginItem* loginItem = nullptr;             // none yet: the autostart entry is left alone
    ScriptRunner* scriptRunner = nullptr;  // none: a double click on the timeline shows nothing
    Launcher* launcher = nullptr;          // none: no calendar program, manual, web site or mail
    HostResolver* resolver = nullptr;      // with the fetcher and the launcher: the version check
    HttpFetcher* fetcher = nullptr;
    // How the hot key reaches Tidewell here, as the preferences window says it ("": nothing).
    std::string hotKeySource{};
    DesktopNotifier* notifier = nullptr;       // none: no reminders
    ClockChangeWatch* clockChanges = nullptr;  // none: the clock's jumps are not followed
    // Whether the desktop's calendar service has answered with a calendar, without waiting (the
    // Store tab asks when its list is emptied); none: no.
    std::function<bool()> desktopCalendarsAnswer{};
    // Where the fired reminders are kept; "" for $XDG_STATE_HOME/tidewell.
    std::string reminderStateFolder = {};
  };

  explicit ApplicationDelegate(Services services);
  // dealloc: stops observing and releases the status item.
  ~ApplicationDelegate();
  ApplicationDelegate(const ApplicationDelegate&) = delete;
  ApplicationDelegate& operator=(const ApplicationDelegate&) = delete;

  // Start-up, in this order.
  void awakeFromNib();
  void applicationWillFinishLaunching();
  void applicationDidFinishLaunching();
  // What another start of the program asked for.
  void handleRequest(const ApplicationSession::Request& request);

  // The status icon chosen by "menubarIconIndex".
  void setStatusItemImage();
  void setHotKey(int index);
  void checkStartupItem();
  void screenSaverDidStart(const Notification& notification);
  void screenSaverWillStop(const Notification& notification);
  void screenChangedNotification(const Notification& notification);
  void performScreenChangedNotification();

  // Menu actions.
  void openPreferencesWindowAction();
  void openiCalAction();
  void showManualAction();
  void goToWebSiteAction();
  void emailDeveloperAction();
  void checkForUpdatesAction();
  void toggleNormalWindowAction() { modes_.toggleNormalWindowAction(); }
  void toggleFullScreenDesktopAction() { modes_.toggleFullScreenDesktopAction(); }
  void toggleNormalWindowDesktopAction() { modes_.toggleNormalWindowDesktopAction(); }
  void toggleListView() { modes_.toggleListView(); }
  void fullScreenViewMenuAction();
  void openFullScreenView();
  void closeFullScreenView();
  void quitAction();

  bool desktop() const { return modes_.desktop(); }
  bool isOnDesktop() const { return modes_.isOnDesktop(); }
  bool isFullScreenViewShown() const { return modes_.isFullScreenViewShown(); }
  int currentHotkeyNumber() const;
  bool fullScreen() const { return fullScreen_; }

  WindowModes& windowModes() { return modes_; }
  // Tells the user, once a session, that a double click, the calendar program or the manual
  // opened nothing.
  OpenFailureNotice& openFailures() { return openFailures_; }
  PreferencesWindow& preferencesPanel() { return *preferencesPanel_; }
  StatusMenu& statusMenu() { return statusMenu_; }
  StatusItem* statusItem() const { return statusItem_.get(); }
  FullScreenView& fullScreenView() { return *fullScreenView_; }
  ScreenSaverMode& screenSaverHandling() { return *screenSaver_; }
  // The reminders' scheduler; none before launching or without a notification service.
  ReminderScheduler* reminders() const { return reminders_.get(); }

 private:
  StatusMenu::Actions menuActions();
  PreferencesWindowController::Services preferencesServices();

  Services services_;
  DefaultsStore& defaults_;
  Preferences& preferences_;
  OpenFailureNotice openFailures_;
  std::unique_ptr<HousekeepingCommands> housekeeping_;
  std::unique_ptr<VersionCheck> versionCheck_;
  std::unique_ptr<PreferencesWindow> preferencesPanel_;
  std::unique_ptr<StatusItem> statusItem_;
  StatusMenu statusMenu_;
  WindowModes modes_;
  std::unique_ptr<FullScreenView> fullScreenView_;
  std::unique_ptr<ScreenSaverMode> screenSaver_;
  std::unique_ptr<StatusHostPresence> hostPresence_;
  std::unique_ptr<FiredAlarmStore> firedAlarms_;
  // Outlives the scheduler: a plan under way ends before the thread goes.
  std::unique_ptr<ReminderPlanThread> reminderPlanning_;
  std::unique_ptr<ReminderScheduler> reminders_;
  std::unique_ptr<FullScreenViewLockGuard> lockGuard_;
  bool fullScreen_ = false;
};

}  // namespace tw
