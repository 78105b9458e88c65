/*
 * Builds the application's parts and passes events between them. The constructor makes what needs
 * only the services and connects the menu; awakeFromNib() then makes the status item, which
 * applicationWillFinishLaunching() hands to the host check before it opens the first window, and
 * applicationDidFinishLaunching() starts the reminders. Menu clicks, requests from another start
 * and the preferences panel's callbacks meet in the same action methods, which pass the work to
 * the window modes, the full-screen view, the housekeeping commands or the version check. Many of
 * these callbacks hold a bare pointer to the delegate, so its destructor unhooks them before it
 * takes the parts down.
 */
#include "shell/ApplicationDelegate.h"

#include "base/Clock.h"
#include "base/DefaultsStore.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/Resources.h"
#include "base/RunLoop.h"
#include "model/CalloutQueue.h"
#include "model/DataModel.h"
#include "model/Notifications.h"
#include "preferences/PreferenceKeys.h"
#include "preferences/Preferences.h"
#include "preferences_window/PreferencesWindow.h"
#include "reminders/FiredAlarmStore.h"
#include "reminders/ReminderPlanThread.h"
#include "reminders/ReminderScheduler.h"
#include "services/ClockChangeWatch.h"
#include "services/DistributedNotificationCenter.h"
#include "shell/ComingItemsFinder.h"
#include "shell/FullScreenView.h"
#include "shell/FullScreenViewLockGuard.h"
#include "shell/HousekeepingCommands.h"
#include "shell/ListViewWindow.h"
#include "shell/LoginItem.h"
#include "shell/ScreenSaverMode.h"
#include "shell/StatusHostPresence.h"
#include "shell/VersionCheck.h"
#include "shell/WindowModeState.h"
#include "ui/StatusItem.h"
#include "ui/WindowService.h"

namespace tw {
namespace {

// Names the delayed run in the run loop, where it is filed under the delegate's address together
// with this selector.
constexpr Selector kPerformScreenChangedNotification = "performScreenChangedNotification";
// Both names are matched as text on the distributed centre, so whatever announces the screen saver
// has to post exactly these strings.
constexpr std::string_view kScreenSaverDidStart = "com.apple.screensaver.didstart";
constexpr std::string_view kScreenSaverWillStop = "com.apple.screensaver.willstop";

}  // namespace

// Members are initialised in the order of the class declaration, not of this list. The parameter
// is moved from at once, so everything after it reads services_. menuActions() runs while
// statusMenu_ is being made: it needs housekeeping_ finished and assigns versionCheck_, so both
// must stay declared before statusMenu_. Its lambdas may name modes_, which does not exist yet,
// because they only run on a later click.
ApplicationDelegate::ApplicationDelegate(Services services)
    : services_(std::move(services)),
      defaults_(services_.defaults ? *services_.defaults : DefaultsStore::Global()),
      preferences_(services_.preferences ? *services_.preferences : Preferences::Global()),
      openFailures_(services_.windows),
      housekeeping_(services_.launcher
                        ? std::make_unique<HousekeepingCommands>(defaults_, *services_.launcher,
                                                                 services_.windows, &openFailures_)
                        : nullptr),
      preferencesPanel_(
          std::make_unique<PreferencesWindow>([this] { return preferencesServices(); })),
      statusMenu_(menuActions()),
      modes_(services_.windows, defaults_, preferences_, services_.model) {
  // modes_ is given pointers into statusMenu_, here and for the context menu. statusMenu_ is
  // declared before modes_ and is therefore destroyed after it, which keeps the pointers valid.
  modes_.setMenuItems(&statusMenu_.normalMenuItem(), &statusMenu_.desktopMenuItem(),
                      &statusMenu_.listMenuItem());
  DoubleClickServices doubleClick;
  doubleClick.runner = services_.scriptRunner;
  modes_.setDoubleClickServices(std::move(doubleClick));
  // A right click in the windows reaches the status menu also on desktops without a panel that
  // shows status items.
  modes_.setContextMenu(&statusMenu_.menu());
  fullScreenView_ =
      std::make_unique<FullScreenView>(modes_, services_.windows, preferences_,
                                       statusMenu_.fullScreenViewMenuItem(), services_.hotKeys);
  screenSaver_ = std::make_unique<ScreenSaverMode>(modes_, defaults_, services_.screenSaver,
                                                   services_.sessionLock);
  // Made last, because it takes references to the two objects created just above.
  lockGuard_ = std::make_unique<FullScreenViewLockGuard>(
      *fullScreenView_, *screenSaver_, services_.sessionLock, services_.distributed);
}

// Callbacks from outside are cut off and their users taken down before the objects they reach.
// Members not reset here go afterwards in reverse order of declaration, so modes_ still exists
// throughout this body and goes before statusMenu_.
ApplicationDelegate::~ApplicationDelegate() {
  // The handler uses reminders_, so it is removed before the scheduler is destroyed.
  if (services_.clockChanges) services_.clockChanges->setHandler(nullptr);
  reminders_.reset();
  preferencesPanel_.reset();
  versionCheck_.reset();
  NotificationCenter::Global().removeObserver(this);
  services_.distributed.removeObserver(this);
  // Drops a screen-change run that is still waiting out its delay; it would otherwise call into a
  // destroyed delegate.
  RunLoop::Global().cancelPerform(this);
  // The guard refers to both the screen-saver mode and the full-screen view, so it goes before
  // them.
  lockGuard_.reset();
  screenSaver_.reset();
  fullScreenView_.reset();
  // Holds the bare pointer from statusItem_.get(), so it must go before the status item.
  hostPresence_.reset();
  // The explicit reset is needed: statusMenu_ is declared after statusItem_, so the automatic
  // order would destroy the menu first.
  statusItem_.reset();  // before the menu it shows
}

// Called once, from the constructor, so a service or an address that is set later adds no command
// to this menu. Besides filling the actions it creates versionCheck_ when everything for it is
// there.
StatusMenu::Actions ApplicationDelegate::menuActions() {
  StatusMenu::Actions actions;
  actions.normalWindow = [this] { toggleNormalWindowAction(); };
  actions.desktop = [this] { toggleFullScreenDesktopAction(); };
  actions.listView = [this] { toggleListView(); };
  actions.fullScreenView = [this] { fullScreenViewMenuAction(); };
  actions.preferences = [this] { openPreferencesWindowAction(); };
  // housekeeping_ exists only when a launcher was given, which is why the launcher can be
  // dereferenced further down without another test.
  if (housekeeping_) {
    actions.openCalendar = [this] { openiCalAction(); };
    actions.manual = [this] { showManualAction(); };
    // A command whose address is not set is not shown.
    if (!defaults_.stringForKey(kWebSiteAddress).value_or("").empty())
      actions.webSite = [this] { goToWebSiteAction(); };
    if (!defaults_.stringForKey(kDeveloperMailAddress).value_or("").empty())
      actions.emailDeveloper = [this] { emailDeveloperAction(); };
    // The version check needs a resolver, a fetcher, an alert panel and a non-empty list address.
    // If one is missing, versionCheck_ stays null and the action stays unset.
    AlertPanel* alerts = services_.windows.alertPanel();
    if (services_.resolver && services_.fetcher && alerts &&
        !defaults_.stringForKey(kVersionListAddress).value_or("").empty()) {
      versionCheck_ = std::make_unique<VersionCheck>(VersionCheck::Services{
          defaults_, *services_.resolver, *services_.fetcher, *alerts, *services_.launcher,
          [this] { services_.windows.activateIgnoringOtherApps(); }, Resources::version(), 10,
          1 << 20, ""});
      actions.checkForUpdates = [this] { checkForUpdatesAction(); };
    }
  }
  actions.quit = [this] { quitAction(); };
  return actions;
}

void ApplicationDelegate::awakeFromNib() {
  // (There is no software-update checker to become the delegate of: the version check of the
  // menu comes with the housekeeping commands.)
  if (services_.makeStatusItem) statusItem_ = services_.makeStatusItem();
  // Stays null when no factory was given or the factory returned nothing; the program then runs on
  // without a status item.
  if (statusItem_) {
    setStatusItemImage();
    statusItem_->setHighlightMode(true);
    statusItem_->setMenu(&statusMenu_.menu());
    statusItem_->setEnabled(true);
  }
  // The preferences were touched when the delegate was made (which registered the defaults), so
  // every later read sees them.
}

void ApplicationDelegate::applicationWillFinishLaunching() {
  fullScreen_ = false;
  WindowModeState::Global().currentWindowMode = -1;

  // Must follow awakeFromNib(), since the status item's pointer is taken here once, null included.
  // It also comes before the first window, whose opening depends on whether the status item has a
  // host.
  hostPresence_ =
      std::make_unique<StatusHostPresence>(statusItem_.get(), modes_, [this] { quitAction(); });
  modes_.openDefaultWindow(hostPresence_->hasHost());

  NotificationCenter::Global().addObserver(
      this, kApplicationDidChangeScreenParametersNotification,
      [this](const Notification& notification) { screenChangedNotification(notification); });
  // The Store tab chose other sources: the titles follow.
  NotificationCenter::Global().addObserver(
      this, notifications::kStoreChanged, [this](const Notification& notification) {
        modes_.setTitleNote(notification.userInfo[notifications::kTitleNote].asString());
      });
  services_.distributed.addObserver(
      this, kScreenSaverDidStart,
      [this](const Notification& notification) { screenSaverDidStart(notification); });
  services_.distributed.addObserver(
      this, kScreenSaverWillStop,
      [this](const Notification& notification) { screenSaverWillStop(notification); });
  // Applies the stored choice at start; the preferences panel calls the same method when the
  // choice changes.
  setHotKey(preferences_.hotKeyIndex());
  checkStartupItem();
}

void ApplicationDelegate::applicationDidFinishLaunching() {
  // Address Book changes need no observer here: the data model's file watcher watches the
  // address-book folder with the store and posts "calendarsUpdate" after a burst of changes.
  if (services_.notifier) {
    // The scheduler keeps a reference to this store, so the store is made first; being declared
    // earlier in the class, it is also destroyed later.
    firedAlarms_ = std::make_unique<FiredAlarmStore>(services_.reminderStateFolder.empty()
                                                         ? FiredAlarmStore::defaultFolder()
                                                         : services_.reminderStateFolder);
    // The lambda below copies this pointer and asks for the calendars anew on each call, so it
    // holds no list that a re-read could replace.
    DataModel* model = services_.model ? services_.model : &DataModel::Global();
    reminders_ = std::make_unique<ReminderScheduler>(ReminderScheduler::Services{
        *services_.notifier, *firedAlarms_, [model] { return &model->calendarsByOrder(); },
        [this] { return preferences_.showReminders(); }, services_.scriptRunner});
    // With the model's reads in the background, so are the reminders' walks: a re-read's
    // swap then costs the main thread only the taking of the calendars' settings.
    if (model->readsInBackground()) {
      // The runner is set before start(), so that the first plan can already use the thread.
      reminderPlanning_ = std::make_unique<ReminderPlanThread>();
      reminders_->setPlanRunner(reminderPlanning_->runner());
    }
    reminders_->start();
  }
  // After a suspend or a setting of the clock the queue's timer (which counts time awake) is
  // late: what came due meanwhile is served at once, the reminders after planning again.
  if (services_.clockChanges)
    services_.clockChanges->setHandler([this] {
      // Without a notifier there is no scheduler, yet the queue still has to be served. Replanning
      // comes first so that the callout that follows works from the new plan.
      if (reminders_) reminders_->replan();
      CalloutQueue::Global().doCallout();
    });
  CalloutQueue::Global().doCallout();
}

// Serves what another start asked for through the methods the menu uses, so both ways behave
// alike. For example, mode 2 goes to the desktop toggle and 4 to the list toggle, while 0, 3 or an
// unknown number goes to the normal window.
void ApplicationDelegate::handleRequest(const ApplicationSession::Request& request) {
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
    case Kind::OpenPreferences:
      openPreferencesWindowAction();
      break;
    case Kind::ToggleFullScreenView:
      // As the status menu's item: a compositor's key binding runs this where no global hot
      // key can be had.
      fullScreenViewMenuAction();
      break;
    case Kind::Quit:
      quitAction();
      break;
  }
}

// Also called back by the preferences panel, possibly when there is no status item, hence the
// early return.
void ApplicationDelegate::setStatusItemImage() {
  if (!statusItem_) return;
  statusItem_->setImage(
      StatusMenu::statusIconPath(defaults_.integerForKey(kMenubarIconIndex), Resources::folder()));
}

void ApplicationDelegate::setHotKey(int index) {
  fullScreenView_->setHotKey(index);
}

int ApplicationDelegate::currentHotkeyNumber() const {
  return fullScreenView_->currentHotkeyNumber();
}

void ApplicationDelegate::fullScreenViewMenuAction() {
  fullScreenView_->fullScreenViewMenuAction();
}

void ApplicationDelegate::openFullScreenView() {
  fullScreenView_->openFullScreenView();
}

void ApplicationDelegate::closeFullScreenView() {
  fullScreenView_->closeFullScreenView();
}

void ApplicationDelegate::checkStartupItem() {
  if (services_.loginItem) services_.loginItem->checkStartupItem();
}

void ApplicationDelegate::screenSaverDidStart(const Notification& notification) {
  screenSaver_->screenSaverDidStart(notification);
}

void ApplicationDelegate::screenSaverWillStop(const Notification& notification) {
  screenSaver_->screenSaverWillStop(notification);
}

// The delayed run is registered under this delegate, which lets the destructor cancel it. The
// preferences panel calls performScreenChangedNotification() directly and so skips the delay.
void ApplicationDelegate::screenChangedNotification(const Notification&) {
  // Each notification asks for one run, a tenth of a second later.
  RunLoop::Global().performAfterDelay(this, kPerformScreenChangedNotification, 0.1,
                                      [this] { performScreenChangedNotification(); });
}

void ApplicationDelegate::performScreenChangedNotification() {
  modes_.performScreenChangedNotification();
}

// Gathers what the preferences window works with. The callbacks look up the delegate's state when
// they are called, not when they are made, so they follow windows that are opened or closed in
// between.
PreferencesWindowController::Services ApplicationDelegate::preferencesServices() {
  PreferencesDelegate delegate;
  delegate.setHotKey = [this](int index) { setHotKey(index); };
  delegate.checkStartupItem = [this] { checkStartupItem(); };
  delegate.setStatusItemImage = [this] { setStatusItemImage(); };
  delegate.desktop = [this] { return desktop(); };
  // hostPresence_ is null until applicationWillFinishLaunching(); until then the window is opened
  // as if the status item had no host.
  delegate.openDefaultWindow = [this] {
    modes_.openDefaultWindow(hostPresence_ && hostPresence_->hasHost());
  };
  delegate.performScreenChangedNotification = [this] { performScreenChangedNotification(); };
  delegate.hotKeySource = [this] { return services_.hotKeySource; };
  delegate.desktopCalendarsAnswer = services_.desktopCalendarsAnswer;
  // The timeline and the list window are fetched on each call. Either may be null, and the finder
  // then uses the other or returns an empty result.
  delegate.comingItems = [this] {
    DataModel& model = services_.model ? *services_.model : DataModel::Global();
    ListViewWindow* list = modes_.listViewWindow();
    return ComingItemsFinder::find(modes_.myView(), list ? list->controller() : nullptr,
                                   &model.icalParser().addressBook(), Clock::now());
  };
  WindowService& windows = services_.windows;
  // The window factory captures the service itself through the reference, not the local name, so
  // it stays valid after this method returns.
  return {
      defaults_,
      preferences_,
      windows,
      [&windows] { return windows.makeControlWindow(PreferencesWindowController::kLayoutName); },
      std::move(delegate),
      services_.model ? services_.model : &DataModel::Global(),
      {}};
}

void ApplicationDelegate::openPreferencesWindowAction() {
  services_.windows.activateIgnoringOtherApps();
  preferencesPanel_->open();
}

void ApplicationDelegate::openiCalAction() {
  if (housekeeping_) housekeeping_->openiCalAction();
}

void ApplicationDelegate::showManualAction() {
  if (housekeeping_) housekeeping_->showManualAction();
}

void ApplicationDelegate::goToWebSiteAction() {
  if (housekeeping_) housekeeping_->goToWebSiteAction();
}

void ApplicationDelegate::emailDeveloperAction() {
  if (housekeeping_) housekeeping_->emailDeveloperAction();
}

void ApplicationDelegate::checkForUpdatesAction() {
  if (versionCheck_) versionCheck_->checkForUpdatesAction();
}

// The menu, a quit request and the status host check all end here. Without a quit service nothing
// happens.
void ApplicationDelegate::quitAction() {
  if (services_.quit) services_.quit();
}

}  // namespace tw
