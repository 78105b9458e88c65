#include "desktop/Application.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/glib/DBusScreenSaverService.h"
#include "backends/glib/GioDesktopNotifier.h"
#include "backends/glib/GioHostResolver.h"
#include "backends/glib/GioLauncher.h"
#include "backends/glib/LogindSessionLockService.h"
#include "backends/glib/PortalGlobalShortcuts.h"
#include "backends/glib/TimerfdClockChangeWatch.h"
#include "backends/gtk/GtkApplicationSession.h"
#include "backends/gtk/WaylandIdleScreenSaver.h"
#include "backends/gtk/X11HotKeyService.h"
#include "base/DefaultsStore.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/ScopedClock.h"
#include "base/ShiftedClock.h"
#include "base/StringTables.h"
#include "calendar/StoreLocation.h"
#include "cli/AgendaCommand.h"
#include "cli/CommandLine.h"
#include "cli/CommandOptions.h"
#include "model/DataModel.h"
#include "model/DesktopCalendarsFollower.h"
#include "model/Notifications.h"
#include "model/SubscriptionUpdater.h"
#include "preferences/PreferenceKeys.h"
#include "preferences/Preferences.h"
#include "services/CommandScriptRunner.h"
#include "services/CurlFetcher.h"
#include "services/DesktopCalendarService.h"
#include "services/DistributedNotificationCenter.h"
#include "shell/ApplicationDelegate.h"
#include "shell/LoginItemXdg.h"

namespace tw {
namespace {

// The application's own options taken out of the arguments; the rest are the command line's.
// False, with a message, for a malformed one.
bool takeApplicationOptions(std::vector<std::string>& arguments,
                            ApplicationSession::Request& request, std::string& error) {
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--quit") {
      request.kind = ApplicationSession::Request::Kind::Quit;
      continue;
    }
    if (argument == "--preferences") {
      if (request.kind != ApplicationSession::Request::Kind::Quit)
        request = {ApplicationSession::Request::Kind::OpenPreferences, 0};
      continue;
    }
    if (argument == "--full-screen-view") {
      if (request.kind != ApplicationSession::Request::Kind::Quit)
        request = {ApplicationSession::Request::Kind::ToggleFullScreenView, 0};
      continue;
    }
    std::optional<std::string> value;
    if (argument == "--window-mode") {
      if (i + 1 >= arguments.size()) {
        error = "option '--window-mode' needs a value";
        return false;
      }
      value = arguments[++i];
    } else if (argument.rfind("--window-mode=", 0) == 0) {
      value = argument.substr(std::string("--window-mode=").size());
    }
    if (!value) {
      rest.push_back(argument);
      continue;
    }
    std::optional<int> mode = CommandOptions::windowMode(*value);
    if (!mode) {
      error = "--window-mode takes 0, 2 or 4, not '" + *value + "'";
      return false;
    }
    if (request.kind != ApplicationSession::Request::Kind::Quit)
      request = {ApplicationSession::Request::Kind::OpenWindowMode, *mode};
  }
  arguments = std::move(rest);
  return true;
}

}  // namespace

int runApplication(int argc, char** argv, DesktopCalendarService& desktopCalendars) {
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  ApplicationSession::Request request;
  std::string error;
  if (!takeApplicationOptions(arguments, request, error)) {
    std::fprintf(stderr, "tidewell: %s (see tidewell --help)\n", error.c_str());
    return 2;
  }
  auto options = CommandOptions::parse(arguments, error);
  if (!options || options->command != CommandOptions::Command::None) {
    if (error.empty()) error = "the application takes no subcommand";
    std::fprintf(stderr, "tidewell: %s (see tidewell --help)\n", error.c_str());
    return 2;
  }

  DefaultsStore& defaults = DefaultsStore::Global();
  Preferences& preferences = Preferences::Global();
  options->desktopCalendars = &desktopCalendars;
  StoreChoice choice = AgendaCommand::chooseStore(*options, defaults);
  // A given or configured store that cannot be used still starts the application, which says
  // why in its log and window title over an empty timeline.
  if (!choice.ok() && choice.status == StoreChoice::Status::BadLayout) {
    std::fprintf(stderr, "tidewell: %s\n", choice.error.c_str());
    return choice.exitStatus();
  }
  // --now: the clock runs on from that moment.
  std::unique_ptr<ShiftedClock> shifted;
  std::optional<ScopedClock> clock;
  if (options->now) {
    shifted = std::make_unique<ShiftedClock>(*options->now);
    clock.emplace(*shifted);
  }

  GtkApplicationSession session(defaults);
  LoginItemXdg loginItem(defaults);
  GioLauncher launcher;
  GioHostResolver resolver;
  CurlFetcher fetcher;
  GioDesktopNotifier notifier;
  TimerfdClockChangeWatch clockChanges;
  std::unique_ptr<HotKeyService> hotKeys;
  std::unique_ptr<ScreenSaverService> screenSaver;
  std::unique_ptr<LogindSessionLockService> sessionLock;
  // A double click shows the item with the user's calendar or contacts command, read at each use.
  CommandScriptRunner scriptRunner(
      [&defaults] { return defaults.stringForKey(kCalendarApplicationCommand).value_or(""); },
      [&defaults] { return defaults.stringForKey(kContactsApplicationCommand).value_or(""); },
      launcher);
  std::unique_ptr<ApplicationDelegate> delegate;
  // Subscriptions are fetched on the main loop, never holding up the start.
  std::unique_ptr<SubscriptionUpdater> subscriptions;
  std::unique_ptr<DesktopCalendarsFollower> desktopFollower;
  ApplicationSession::Handlers handlers;
  // A window mode asked of a Tidewell that was not running is the one it starts in (the
  // session passes the request on after launching: that first one is already served).
  bool startModeAsked = request.kind == ApplicationSession::Request::Kind::OpenWindowMode;
  handlers.launched = [&] {
    if (startModeAsked) defaults.setInteger(kFullScreenMode, request.mode);
    // One short line says what is read (the places looked in are in --help and `sources`).
    if (!choice.notice.empty())
      std::fprintf(stderr, "%s\n", choice.notice.c_str());
    else if (choice.error.empty() && choice.defaulted)
      NSLog("Reading the calendars of " + choice.summary);
    if (!choice.error.empty()) NSLog(choice.error);
    if (choice.location.isDemo) {
      // The log keeps the places looked in, which the short line leaves out.
      std::string places;
      for (const std::string& place : StoreLocation::defaultPlaces())
        places += (places.empty() ? "" : "; ") + place;
      NSLog("No calendars in any of these places: " + places);
    }
    DataModel::configureGlobal(choice.location, &defaults);
    subscriptions = std::make_unique<SubscriptionUpdater>(
        fetcher, [] { NotificationCenter::Global().post(notifications::kCalendarsUpdate); });
    if (const char* caFile = std::getenv("TIDEWELL_CA_FILE"); caFile && *caFile)
      subscriptions->setCaFile(caFile);
    subscriptions->follow(DataModel::Global());
    // The desktop's calendars are read on a thread of their own and followed through views,
    // from the first time the sources hold them (at start, or added in the preferences window).
    desktopFollower =
        std::make_unique<DesktopCalendarsFollower>(desktopCalendars, DataModel::Global());
    desktopFollower->follow();
    ApplicationDelegate::Services services{
        session.windowService(), session.distributedNotificationCenter(),
        [&session] { return session.makeStatusItem(); }, [&session] { session.quit(); }};
    services.defaults = &defaults;
    services.preferences = &preferences;
    services.loginItem = &loginItem;
    services.launcher = &launcher;
    services.resolver = &resolver;
    services.fetcher = &fetcher;
    sessionLock = std::make_unique<LogindSessionLockService>();
    // On a Wayland session the desktop's global shortcuts portal gives the hot key (also to
    // Tidewell on XWayland, whose key grab reaches only XWayland's windows); a real X11 session
    // grabs the key.
    const char* sessionType = std::getenv("XDG_SESSION_TYPE");
    bool waylandSession = session.onWayland() || std::getenv("WAYLAND_DISPLAY") ||
                          (sessionType && std::string(sessionType) == "wayland");
    if (waylandSession && PortalGlobalShortcuts::available()) {
      hotKeys = std::make_unique<PortalGlobalShortcuts>();
      NSLog("The hot key comes from the desktop's global shortcuts portal.");
    } else if (!session.onWayland()) {
      hotKeys = std::make_unique<X11HotKeyService>();
    }
    if (session.onWayland()) {
      // A key grab reaches no Wayland client; the compositor's own key binding can run the
      // command instead.
      if (!hotKeys && preferences.hotKeyIndex() != 0)
        NSLog(
            "On Wayland Tidewell grabs no hot key and the desktop offers no global shortcuts "
            "portal: bind a key to `tidewell --full-screen-view` in the compositor or the "
            "desktop's keyboard settings (the status menu's Full-Screen View works as well).");
      // Above a lock screen the compositor draws what it likes: the mode shows only where the
      // compositor hides every client while locked and tells of idle itself.
      const WaylandProtocols& offered = session.waylandProtocols();
      if (offered.sessionLock && offered.idleNotify) {
        // Idle is the compositor's to tell: its notices stand for a screen saver's start and
        // stop (the full-screen view closes, the screen-saver mode may show).
        // A desktop set never to go idle has none.
        if (auto idleDelay = WaylandIdleScreenSaver::desktopIdleDelay()) {
          auto idle = std::make_unique<WaylandIdleScreenSaver>(*idleDelay);
          DistributedNotificationCenter* distributed = &session.distributedNotificationCenter();
          idle->setIdleChangedHandler([distributed](bool idle) {
            distributed->announce(idle ? "com.apple.screensaver.didstart"
                                       : "com.apple.screensaver.willstop");
          });
          screenSaver = std::move(idle);
        }
      } else if (defaults.boolForKey(kAppearsOverScreenSaver)) {
        NSLog(
            "The screen-saver mode is off on this Wayland compositor: it offers no "
            "session-lock (ext_session_lock_manager_v1) and idle (ext_idle_notifier_v1) "
            "protocols, without which the timeline could show above a lock screen.");
      }
    } else {
      screenSaver = std::make_unique<DBusScreenSaverService>();
    }
    services.hotKeys = hotKeys.get();
    // What the preferences window says beside the key.
    if (dynamic_cast<PortalGlobalShortcuts*>(hotKeys.get()))
      services.hotKeySource = "Through the desktop's global shortcuts portal.";
    else if (!hotKeys)
      services.hotKeySource =
          "No global key on this desktop: bind a key to tidewell --full-screen-view.";
    services.screenSaver = screenSaver.get();
    services.sessionLock = sessionLock.get();
    services.scriptRunner = &scriptRunner;
    services.notifier = &notifier;
    services.clockChanges = &clockChanges;
    // Known from the readings the desktop's calendars gave so far (never waits for the service).
    services.desktopCalendarsAnswer = [&desktopFollower] {
      return desktopFollower && desktopFollower->answered();
    };
    delegate = std::make_unique<ApplicationDelegate>(std::move(services));
    scriptRunner.setCannotOpen([&delegate](const std::string& message) {
      if (delegate)
        delegate->openFailures().tell(OpenFailureNotice::kItem,
                                      localizedString("Nothing to show the item with"), message);
    });
    delegate->windowModes().setTitleNote(!choice.error.empty() ? choice.error
                                         : choice.defaulted    ? choice.summary
                                                               : std::string());
    delegate->awakeFromNib();
    delegate->applicationWillFinishLaunching();
    delegate->applicationDidFinishLaunching();
  };
  handlers.requested = [&](const ApplicationSession::Request& asked) {
    if (startModeAsked) {
      startModeAsked = false;
      return;
    }
    if (delegate) delegate->handleRequest(asked);
  };
  handlers.terminating = [&] {
    subscriptions.reset();
    desktopFollower.reset();
    delegate.reset();          // closes the windows, saving their frames
    RunLoop::Global().quit();  // releases a file watcher waiting on the main loop
  };
  int status = session.run(request, std::move(handlers));
  if (status == ApplicationSession::kNoDisplay) {
    // A display is named but cannot be opened (a Wayland session without XWayland, a stale
    // DISPLAY): the agenda in the terminal, as without a display.
    return CommandLine::runAgenda(arguments, false, &desktopCalendars);
  }
  if (status == ApplicationSession::kNotRunning) {
    std::fprintf(stderr, "tidewell: Tidewell is not running\n");
    return 1;
  }
  delegate.reset();
  defaults.synchronize();
  return status;
}

}  // namespace tw
