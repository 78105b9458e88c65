// appDelegate: brings Tidewell up in its fixed order and connects the status menu, the window
// modes and the desktop's notifications.
#pragma once

#include <functional>
#include <memory>

#include "platform/ApplicationSession.h"
#include "platform/StatusItem.h"
#include "preferences/window/TDWPreferencesWindowController.h"
#include "shell/StatusMenu.h"
#include "shell/WindowModes.h"

namespace tw {

class DataModel;
class DefaultsStore;
class DistributedNotificationCenter;
class HostResolver;
class HousekeepingCommands;
class HttpFetcher;
class Launcher;
class VersionCheck;
class HotKeyService;
class HotkeyView;
class LoginItem;
class PreferencesPanel;
class Preferences;
class ScreenSaverHandling;
class ScreenSaverService;
class ScriptRunner;
class SessionLockService;
class StatusItem;
class WindowService;
struct Notification;

class appDelegate {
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
  };

  explicit appDelegate(Services services);
  // dealloc: stops observing and releases the status item.
  ~appDelegate();
  appDelegate(const appDelegate&) = delete;
  appDelegate& operator=(const appDelegate&) = delete;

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
  void exposeMenuAction();
  void openHotkeyWindow();
  void closeHotkeyWindow();
  void quitAction();

  bool desktop() const { return modes_.desktop(); }
  bool isOnDesktop() const { return modes_.isOnDesktop(); }
  bool isInExposeMode() const { return modes_.isInExposeMode(); }
  int currentHotkeyNumber() const { return currentHotkeyNumber_; }
  bool fullScreen() const { return fullScreen_; }

  WindowModes& windowModes() { return modes_; }
  PreferencesPanel& preferencesPanel() { return *preferencesPanel_; }
  StatusMenu& statusMenu() { return statusMenu_; }
  StatusItem* statusItem() const { return statusItem_.get(); }
  HotkeyView& hotkeyView() { return *hotkeyView_; }
  ScreenSaverHandling& screenSaverHandling() { return *screenSaver_; }

 private:
  StatusMenu::Actions menuActions();
  TDWPreferencesWindowController::Services preferencesServices();

  Services services_;
  DefaultsStore& defaults_;
  Preferences& preferences_;
  std::unique_ptr<HousekeepingCommands> housekeeping_;
  std::unique_ptr<VersionCheck> versionCheck_;
  std::unique_ptr<PreferencesPanel> preferencesPanel_;
  std::unique_ptr<StatusItem> statusItem_;
  StatusMenu statusMenu_;
  WindowModes modes_;
  std::unique_ptr<HotkeyView> hotkeyView_;
  std::unique_ptr<ScreenSaverHandling> screenSaver_;
  bool fullScreen_ = false;
  int currentHotkeyNumber_ = 0;
};

}  // namespace tw
