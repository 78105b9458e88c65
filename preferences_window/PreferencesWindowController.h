// PreferencesWindowController: fills the preferences window from the defaults store and
// answers each control by writing its setting and telling the running parts what changed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "preferences_window/LiveWriteLimiter.h"
#include "services/ScriptRunner.h"
#include "ui/ControlWindow.h"

namespace tw {

class DataModel;
class DefaultsStore;
class Preferences;
class CalendarTableController;
class SourceListController;
class Screens;
class Slider;
class ColourWell;

// The next coming items as a double click on them asks the runner, so that a command field can
// show what its command would run: the next event shown with the calendar command, and the next
// birthday of the address book shown with the contacts command, each with a text naming it.
struct ComingItems {
  std::optional<ScriptRequest> event;
  std::string eventText;
  std::optional<PersonRequest> person;
  std::string personText;
};

// What the window asks of the application delegate.
struct PreferencesDelegate {
  std::function<void(int index)> setHotKey;
  std::function<void()> checkStartupItem;
  std::function<void()> setStatusItemImage;
  std::function<bool()> desktop;
  std::function<void()> openDefaultWindow;
  std::function<void()> performScreenChangedNotification;
  // How the hot key reaches Tidewell on this desktop, in a short sentence ("" for nothing to say).
  std::function<std::string()> hotKeySource;
  // The next coming items (none: the command fields say nothing is coming).
  std::function<ComingItems()> comingItems;
  // Whether the desktop's calendar service has answered with a calendar, without waiting (asked
  // when the Store tab's list is emptied and a newcomer's places count again; none: no).
  std::function<bool()> desktopCalendarsAnswer;
};

class PreferencesWindowController {
 public:
  // The layout file the window is made from.
  static constexpr std::string_view kLayoutName = "TDWPreferences";

  struct Services {
    DefaultsStore& defaults;
    Preferences& preferences;
    Screens& screens;
    // Makes the window from the layout "TDWPreferences".
    std::function<std::unique_ptr<ControlWindow>()> makeWindow;
    PreferencesDelegate delegate;
    // The calendars' table and the store's re-read; none: no calendar table.
    DataModel* model = nullptr;
    // Called last when the window has closed (the owner then ends the controller, not from
    // inside this call).
    std::function<void()> didClose;
  };

  // init: loads the window, wires every control and starts observing "menubarIconIndex" and
  // "insetDesktopWindow" (and "insetDesktopWindowValue", whose change moves the desktop view as
  // the switch does).
  explicit PreferencesWindowController(Services services);
  // Stops observing; pending live writes reach the disk.
  ~PreferencesWindowController();
  PreferencesWindowController(const PreferencesWindowController&) = delete;
  PreferencesWindowController& operator=(const PreferencesWindowController&) = delete;

  ControlWindow& window() { return *window_; }
  ControlSet& controls() { return window_->controls(); }
  CalendarTableController* calendarTable() { return calendarTable_.get(); }
  SourceListController* sourceList() { return sourceList_.get(); }

  // Fills the controls in their fixed order.
  void awakeFromNib();
  // The window is closing: commits the field being edited (its value is stored).
  void windowWillClose();

  void updateDisplay(int what);
  void sendSpecialEventsUpdate();
  void setSpecialEventsItemsEnabled(bool enabled);
  void setTodoItemsEnabled(bool enabled);
  void setTodoColourWellsEnabled(bool enabled);
  void setupTodoLimitEntry(bool enabled);

  // Texts the layout shows.
  static std::string AddressBookText();
  static std::string PhotoText();
  static std::string allDayText();
  static std::string displayNumberPopupToolTip();
  static std::string desktopInsetToolTip();

  // The control actions.
  void hoursLookaheadAction();
  void lookaheadUnitsAction();
  void secondsPerUpdateAction();
  void hotKeyAction();
  void shadeColourAction();
  void startsAtLoginAction();
  void appearsOverScreenSaverAction();
  void normalWindowOnDesktopAction();
  void finishLineColourAction();
  void normalWindowBackgroundColourAction();
  void goingLeftAction();
  void proportionalAction();
  void showTimeToGoAction();
  void showTimeRemainingAction();
  void showDateAction();
  void alphaSliderAction();
  void howBuildsEventsAction();
  void howBuildsAllDayEventsAction();
  void enableSpecialEventsAction();
  void specialEventsBackgroundColourAction();
  void specialEventsCycleTimeAction();
  void specialEventsOpacityAction();
  void specialEventsAlwaysKeepInListAction();
  void enableTodosAction();
  void fixedTextColourAction();
  void todoPriColourWellAction(int priority);  // 1..4
  void todoBackgroundColourAction();
  void todoCycleTimeAction();
  void todoOpacityAction();
  void todoDueDateLimitAction();
  void todoLimitLookaheadNumberAction();
  void todoLimitLookaheadUnits();
  void maximumDisplayPopupAction();
  // The Store tab: the layout of the first folder (the list of sources is the source list's).
  void calendarStoreAction();
  void addressBookAction();
  void addressBookNameOrderAction();
  void checkCommandField(std::string_view fieldName);
  void commandFieldAction(std::string_view fieldName, std::string_view key);
  // The line under a command field ("<field>Preview"): its placeholders, and what the command as
  // typed would run for the next coming item, quoted as its parts are passed. Nothing is run.
  void showCommandPreview(std::string_view fieldName);
  static std::string commandPreview(std::string_view commandText, bool contacts,
                                    const ComingItems& coming);
  // The note under the desktop choices ("desktopCompositorNote"), shown while no compositing
  // manager runs: the desktop view cannot be see-through, and how to reach the menu while the
  // timeline is on the desktop. Follows the screens' changes (a compositor starting or stopping).
  void showCompositorNote();
  // Its text for the main screen's compositing and the hot key's menu index (0: none); "" while
  // the display composites.
  static std::string compositorNote(bool composited, int hotKeyIndex);

  // The look-ahead's largest value in a unit (ten years; 0 seconds .. 4 weeks).
  static long long maximumLookahead(long long unit);

 private:
  void wireControls();
  void bindStraight();
  void quartzExtremeCheck();
  // Writes a live control's value: held in memory while dragged, written at release.
  void liveWrite(bool tracking, const std::function<void()>& write);
  void storeChanged();
  void fillStoreTab();
  // Asks for the coming items again and shows both command fields' previews.
  void comingItemsChanged();

  Services services_;
  DefaultsStore& defaults_;
  std::unique_ptr<ControlWindow> window_;
  LiveWriteLimiter liveWrites_;
  std::unique_ptr<CalendarTableController> calendarTable_;
  std::unique_ptr<SourceListController> sourceList_;
  int menubarObservation_ = 0;
  int insetObservation_ = 0;
  int insetValueObservation_ = 0;
  ComingItems coming_;
};

}  // namespace tw
