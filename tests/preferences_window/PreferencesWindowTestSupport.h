// Shared set-up of the preferences window tests: a headless window over an in-memory store, a
// virtual clock, and a recorder of what the window tells the rest of the program.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/DefaultsStore.h"
#include "base/NotificationCenter.h"
#include "headless/HeadlessControlWindow.h"
#include "headless/VirtualTime.h"
#include "model/Notifications.h"
#include "preferences/Preferences.h"
#include "preferences_window/PreferencesWindowController.h"
#include "ui/Screens.h"

namespace tw::test {

// Test doubles that put a preferences window controller under full control of a test. The fixture
// owns the settings, screens, delegate and recorders and hands them to the controller as one
// bundle of services. A test then acts on the window through the fixture's pointer and reads back
// what was posted or called. The callbacks point into the fixture's members, so a controller must
// not outlive the fixture it was made from.
class FixedScreens : public Screens {
 public:
  std::vector<Screen> screens() const override { return list; }
  // Public so that a test can replace it; screens() copies the list at each call, so a change
  // shows at the next query.
  std::vector<Screen> list{Screen{{0, 0, 1920, 1080}, {0, 0, 1920, 1050}, true}};
};

// Every notification the window posts, as "DisplayUpdate 2", "specialEventsUpdated", "pData9".
class NotificationRecorder {
 public:
  NotificationRecorder() {
    for (std::string_view name :
         {notifications::kDisplayUpdate, notifications::kSpecialEventsUpdated,
          notifications::kShadeColourChanged, notifications::kCalendarsUpdate,
          notifications::kRemindersChanged,
          std::string_view("NSApplicationDidChangeScreenParametersNotification")}) {
      std::string label(name);
      // The label is captured by value because the local string ends with each pass of the loop,
      // while the handler stays registered.
      NotificationCenter::Global().addObserver(this, name, [this, label](const Notification& n) {
        if (label == notifications::kDisplayUpdate)
          posted.push_back(label + " " +
                           std::to_string(n.userInfo[notifications::kWhat].asInteger(-1)));
        else
          posted.push_back(label);
      });
    }
  }
  ~NotificationRecorder() { NotificationCenter::Global().removeObserver(this); }
  // The handlers hold this object's address, so a copy would be registered for nothing and record
  // nothing.
  NotificationRecorder(const NotificationRecorder&) = delete;
  NotificationRecorder& operator=(const NotificationRecorder&) = delete;
  // Returns what was gathered and leaves the list empty, so successive calls see only what came in
  // between.
  std::vector<std::string> take() { return std::exchange(posted, {}); }
  std::vector<std::string> posted;
};

struct DelegateRecorder {
  std::vector<std::string> calls;
  bool desktop = false;
  std::string hotKeySource;
  ComingItems coming;
  PreferencesDelegate delegate() {
    PreferencesDelegate d;
    d.setHotKey = [this](int index) { calls.push_back("setHotKey " + std::to_string(index)); };
    d.checkStartupItem = [this] { calls.push_back("checkStartupItem"); };
    d.setStatusItemImage = [this] { calls.push_back("setStatusItemImage"); };
    // The three queries read the fields when called, so a test may change an answer after the
    // window is open; they leave no entry in calls.
    d.desktop = [this] { return desktop; };
    d.hotKeySource = [this] { return hotKeySource; };
    d.comingItems = [this] { return coming; };
    d.openDefaultWindow = [this] { calls.push_back("openDefaultWindow"); };
    d.performScreenChangedNotification = [this] {
      calls.push_back("performScreenChangedNotification");
    };
    return d;
  }
  std::vector<std::string> take() { return std::exchange(calls, {}); }
};

class PreferencesWindowFixture {
 public:
  explicit PreferencesWindowFixture(std::string storePath = {})
      : defaults(std::move(storePath)), preferences(defaults) {}

  PreferencesWindowController::Services services(DataModel* model = nullptr) {
    return {defaults,
            preferences,
            screens,
            [this] {
              auto made = std::make_unique<HeadlessControlWindow>();
              // Ownership goes to the caller of the factory; this pointer only observes and
              // dangles once that window is destroyed.
              window = made.get();
              ++windowsMade;
              return made;
            },
            delegate.delegate(),
            model,
            {}};
  }
  std::unique_ptr<PreferencesWindowController> open(DataModel* model = nullptr) {
    auto controller = std::make_unique<PreferencesWindowController>(services(model));
    // Drops what construction itself posted and called, so a test starts from empty records. A
    // controller built directly from services() keeps those entries.
    recorder.take();
    delegate.take();
    return controller;
  }

  VirtualTime time;
  // Must stay above preferences, which is constructed from it; members are built in this order and
  // destroyed in reverse.
  DefaultsStore defaults;
  Preferences preferences;
  FixedScreens screens;
  DelegateRecorder delegate;
  NotificationRecorder recorder;
  HeadlessControlWindow* window = nullptr;
  int windowsMade = 0;
};

}  // namespace tw::test
