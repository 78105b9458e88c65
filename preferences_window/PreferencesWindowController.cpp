/*
 * Fills the preferences window from the stored settings and writes each change back. Construction
 * wires the controls, starts the observers, then loads the stored values; from then on a control's
 * action reads its control, stores the value and usually posts a notification or calls a delegate
 * function so that the rest of the program redraws. Colour wells and opacity or cycle sliders
 * write through liveWrite, which brackets a drag. The Store tab goes further: its layout, sources
 * and address book path make the model choose its location again, and its command fields are
 * checked and previewed during editing but stored only when valid.
 */
#include "preferences_window/PreferencesWindowController.h"

#include <algorithm>

#include "base/DefaultsStore.h"
#include "base/FileSystem.h"
#include "base/NotificationCenter.h"
#include "base/StringFormat.h"
#include "base/StringTables.h"
#include "calendar/StoreLocation.h"
#include "model/DataModel.h"
#include "model/Notifications.h"
#include "preferences/PreferenceKeys.h"
#include "preferences/Preferences.h"
#include "preferences_window/CalendarTableController.h"
#include "preferences_window/SourceListController.h"
#include "services/CommandScriptRunner.h"
#include "services/CommandTemplate.h"
#include "ui/Screens.h"
#include "ui/WindowService.h"

namespace tw {
namespace {

// The command fields with their settings; the contacts field's command shows people.
struct CommandField {
  // Name of the text field in the window. The field showing its preview has the same name with
  // "Preview" appended, so the two must be renamed together.
  const char* field;
  std::string_view key;
  bool contacts;
};
// Wiring, rechecking and previews all loop over this table, so a further command field needs an
// entry here as well as its preview field in the window.
const CommandField kCommandFields[] = {
    {"calendarApplicationCommandTF", kCalendarApplicationCommand, false},
    {"contactsApplicationCommandTF", kContactsApplicationCommand, true}};

// The store layouts of the Store tab's menu, by item: automatic first.
constexpr std::string_view kLayoutNames[] = {"", "folder", "nodes", "vdir"};

// Keeps the order given, which matters because popups store the index of the chosen item:
// reordering a list passed here would change the meaning of settings already saved.
std::vector<std::string> localized(std::initializer_list<const char*> titles) {
  std::vector<std::string> result;
  for (const char* title : titles) result.push_back(localizedString(title));
  return result;
}

}  // namespace

// Members are initialised in the order the class declares them, so services_ has to be declared
// before defaults_, window_ and liveWrites_, which are built from it or from one another. Without
// a model neither the calendar table nor the source list exists, and later code tests sourceList_
// for that reason.
PreferencesWindowController::PreferencesWindowController(Services services)
    : services_(std::move(services)),
      defaults_(services_.defaults),
      window_(services_.makeWindow()),
      liveWrites_(defaults_) {
  // Titles, ranges and tags have to be in place before any stored value is selected, so wiring
  // comes first and awakeFromNib last.
  wireControls();
  bindStraight();
  if (services_.model) {
    calendarTable_ = std::make_unique<CalendarTableController>(*window_, *services_.model);
    // The callback tests sourceList_ before using it, since that pointer is still null while the
    // list itself is being constructed.
    sourceList_ = std::make_unique<SourceListController>(*window_, defaults_, *services_.model,
                                                         [this] { storeChanged(); });
  }
  window_->setCloseHandler([this] { windowWillClose(); });
  // The popup in bindStraight only writes the key; this observation is what makes the status item
  // change. A change of the key made elsewhere takes the same path.
  menubarObservation_ = defaults_.observe(kMenubarIconIndex, [this](std::string_view) {
    if (services_.delegate.setStatusItemImage) services_.delegate.setStatusItemImage();
  });
  // One handler serves both the inset switch and its size, because either changes the area the
  // desktop view may use. The new value is ignored here; only the fact of a change is passed on.
  auto screenChanged = [this](std::string_view) {
    if (services_.delegate.performScreenChangedNotification)
      services_.delegate.performScreenChangedNotification();
  };
  insetObservation_ = defaults_.observe(kInsetDesktopWindow, screenChanged);
  insetValueObservation_ = defaults_.observe(kInsetDesktopWindowValue, screenChanged);
  // A re-read may bring another next item.
  NotificationCenter::Global().addObserver(this, notifications::kDataChanged,
                                           [this](const Notification&) { comingItemsChanged(); });
  // The display's compositing manager may start or stop while the window is open.
  NotificationCenter::Global().addObserver(this, kApplicationDidChangeScreenParametersNotification,
                                           [this](const Notification&) { showCompositorNote(); });
  awakeFromNib();
}

// The registered callbacks hold a bare pointer to this object, so they are withdrawn before the
// members they use go away. The source list and the calendar table were built with references to
// the window and are released while it still exists. Any live write still open is finished at the
// end.
PreferencesWindowController::~PreferencesWindowController() {
  defaults_.stopObserving(menubarObservation_);
  defaults_.stopObserving(insetObservation_);
  defaults_.stopObserving(insetValueObservation_);
  NotificationCenter::Global().removeObserver(this);
  window_->setCloseHandler(nullptr);
  sourceList_.reset();
  calendarTable_.reset();
  liveWrites_.finish();
}

// Sets titles, ranges and tags and connects the actions, but loads no stored value. Where a
// popup's index is what gets stored, the order of its titles is part of the settings' format:
// hours, for example, is item 2 of the look-ahead units, and maximumLookahead relies on the same
// numbering.
void PreferencesWindowController::wireControls() {
  ControlSet& c = controls();
  // Turns a member function into a control's action. The pointer to this object is captured bare,
  // so an action must not run after the controller is gone.
  auto on = [](Control& control, void (PreferencesWindowController::*action)(),
               PreferencesWindowController* self) {
    control.setAction([self, action] { (self->*action)(); });
  };
  using C = PreferencesWindowController;

  // Timeline.
  c.popUpButton("lookaheadUnitsPopup")
      .setItemTitles(localized({"seconds", "minutes", "hours", "days", "weeks"}));
  c.numberField("secondsPerUpdateTF").setRange(1, 60);
  c.slider("alphaSlider").setRange(0, 1);
  // The tags run opposite to the cells' positions: the first cell carries 1 and the second 0.
  // Selection and storage both go by tag, so the stored number is not the cell's position.
  c.radioGroup("howBuildEventsMatrix").setTags({1, 0});
  c.radioGroup("howBuildAllDayEventsMatrix").setTags({1, 0});
  on(c.numberField("hoursLookaheadTF"), &C::hoursLookaheadAction, this);
  on(c.popUpButton("lookaheadUnitsPopup"), &C::lookaheadUnitsAction, this);
  on(c.numberField("secondsPerUpdateTF"), &C::secondsPerUpdateAction, this);
  on(c.checkBox("goingLeftCB"), &C::goingLeftAction, this);
  on(c.checkBox("proportionalCB"), &C::proportionalAction, this);
  on(c.checkBox("showTimeToGoCB"), &C::showTimeToGoAction, this);
  on(c.checkBox("showTimeRemainingCB"), &C::showTimeRemainingAction, this);
  on(c.checkBox("showDateCB"), &C::showDateAction, this);
  on(c.slider("alphaSlider"), &C::alphaSliderAction, this);
  on(c.radioGroup("howBuildEventsMatrix"), &C::howBuildsEventsAction, this);
  on(c.radioGroup("howBuildAllDayEventsMatrix"), &C::howBuildsAllDayEventsAction, this);
  on(c.colourWell("finishLineColourCW"), &C::finishLineColourAction, this);

  // Windows.
  std::vector<std::string> keys{localizedString("None")};
  // "None" takes item 0, so the index equals the number of the function key: item 5 is F5. Both
  // the stored hot key and compositorNote depend on this.
  for (int f = 1; f <= 13; ++f) keys.push_back("F" + std::to_string(f));
  c.popUpButton("exposeHotkeyPuP").setItemTitles(std::move(keys));
  on(c.popUpButton("exposeHotkeyPuP"), &C::hotKeyAction, this);
  on(c.colourWell("exposeColourCW"), &C::shadeColourAction, this);
  on(c.checkBox("startsAtLoginCB"), &C::startsAtLoginAction, this);
  on(c.checkBox("appearsOverScreenSaverCB"), &C::appearsOverScreenSaverAction, this);
  on(c.checkBox("normalWindowOnDesktopCB"), &C::normalWindowOnDesktopAction, this);
  on(c.colourWell("normalWindowBackgroundColourCW"), &C::normalWindowBackgroundColourAction, this);

  // Special events.
  c.numberField("specialEventsCycleTimeTF").setEditable(false);
  // The field only mirrors the slider below and cannot be typed into, so it has no action. Both
  // share the range 1 to 120; if they differed, the number shown could disagree with the one
  // stored.
  c.numberField("specialEventsCycleTimeTF").setRange(1, 120);
  c.slider("specialEventsCycleTimeSlider").setRange(1, 120);
  c.slider("specialEventsOpacitySlider").setRange(0, 1);
  on(c.checkBox("enableSpecialEvents"), &C::enableSpecialEventsAction, this);
  on(c.colourWell("specialEventsBackgroundColourCW"), &C::specialEventsBackgroundColourAction,
     this);
  on(c.slider("specialEventsCycleTimeSlider"), &C::specialEventsCycleTimeAction, this);
  on(c.slider("specialEventsOpacitySlider"), &C::specialEventsOpacityAction, this);
  on(c.checkBox("specialEventsAlwaysKeepInList"), &C::specialEventsAlwaysKeepInListAction, this);

  // Todos.
  c.numberField("todoCycleTimeTF").setEditable(false);
  c.numberField("todoCycleTimeTF").setRange(1, 120);
  c.slider("todoCycleTimeSlider").setRange(1, 120);
  c.slider("todoOpacitySlider").setRange(0, 1);
  // Tag 2 is the choice that uses the number and unit beside it; setupTodoLimitEntry disables
  // those two for the other tags.
  c.radioGroup("todoLimitTypeRadioCluster").setTags({0, 1, 2});
  c.numberField("todoLimitLookaheadNumberTF").setRange(1, 999);
  c.popUpButton("todoLimitLookaheadUnitsPopup").setItemTitles(localized({"days", "months"}));
  on(c.checkBox("enableTodos"), &C::enableTodosAction, this);
  on(c.colourWell("todoBackgroundColourCW"), &C::todoBackgroundColourAction, this);
  on(c.slider("todoCycleTimeSlider"), &C::todoCycleTimeAction, this);
  on(c.slider("todoOpacitySlider"), &C::todoOpacityAction, this);
  on(c.radioGroup("todoLimitTypeRadioCluster"), &C::todoDueDateLimitAction, this);
  on(c.numberField("todoLimitLookaheadNumberTF"), &C::todoLimitLookaheadNumberAction, this);
  on(c.popUpButton("todoLimitLookaheadUnitsPopup"), &C::todoLimitLookaheadUnits, this);
  on(c.checkBox("todoFixedTextColourCB"), &C::fixedTextColourAction, this);
  for (int priority = 1; priority <= 4; ++priority)
    c.colourWell("todoPri" + std::to_string(priority) + "CW").setAction([this, priority] {
      todoPriColourWellAction(priority);
    });

  // Store.
  c.popUpButton("calendarStoreLayoutPopup")
      .setItemTitles(localized({"Automatic", "Calendar folders", "nodes.plist", "vdir folders"}));
  c.popUpButton("addressBookNameOrderPopup")
      .setItemTitles(localized({"First name first", "Last name first"}));
  on(c.popUpButton("calendarStoreLayoutPopup"), &C::calendarStoreAction, this);
  on(c.textField("addressBookPathChooser"), &C::addressBookAction, this);
  on(c.popUpButton("addressBookNameOrderPopup"), &C::addressBookNameOrderAction, this);
  for (const CommandField& command : kCommandFields) {
    TextField& text = c.textField(command.field);
    // The handlers outlive this loop, so the field's name is copied into a string. The setting key
    // is captured as a view, so the characters it refers to must live as long as the handler.
    std::string name = command.field;
    std::string_view settingKey = command.key;
    // Two stages: editing only updates the message and the preview, while the action, on commit,
    // is what may store the command.
    text.setEditHandler([this, name] { checkCommandField(name); });
    text.setAction([this, name, settingKey] { commandFieldAction(name, settingKey); });
  }
}

// Loads and connects the controls that need little more than a read and a write of one key. The
// lambdas capture references to the controls themselves, not to local variables, so they stay
// usable after this method returns as long as the window keeps its controls.
void PreferencesWindowController::bindStraight() {
  ControlSet& c = controls();
  // Controls that write their key directly; the observations above follow two of them.
  PopUpButton& icon = c.popUpButton("menubarIconPopup");
  icon.setItemTitles(localized({"Standard", "Alternative 1", "Alternative 2", "Alternative 3"}));
  icon.selectItemAtIndex(static_cast<int>(defaults_.integerForKey(kMenubarIconIndex)));
  // A stored index that matches no item leaves nothing selected, so the first item is shown
  // instead. The setting itself is left alone until the user picks something.
  if (icon.indexOfSelectedItem() < 0) icon.selectItemAtIndex(0);
  icon.setAction([this, &icon] {
    if (icon.indexOfSelectedItem() >= 0)
      defaults_.setInteger(kMenubarIconIndex, icon.indexOfSelectedItem());
  });

  CheckBox& inset = c.checkBox("insetDesktopWindowCB");
  inset.setToolTip(desktopInsetToolTip());
  inset.setState(defaults_.boolForKey(kInsetDesktopWindow));
  inset.setAction([this, &inset] { defaults_.setBool(kInsetDesktopWindow, inset.state()); });

  NumberField& insetValue = c.numberField("insetDesktopWindowValueTF");
  insetValue.setRange(0, 200);
  // The size is stored as a floating-point number but edited as a whole one; the cast drops any
  // fraction, so a stored 22.7 shows as 22.
  insetValue.setIntegerValue(
      static_cast<long long>(defaults_.floatForKey(kInsetDesktopWindowValue)));
  insetValue.setAction([this, &insetValue] {
    defaults_.setFloat(kInsetDesktopWindowValue, static_cast<float>(insetValue.integerValue()));
  });

  PopUpButton& display = c.popUpButton("maximumDisplayPopup");
  display.setToolTip(displayNumberPopupToolTip());
  std::vector<std::string> displays;
  // At least one display is listed even when the screen service reports none, so the popup is
  // never empty. With two screens the items read "Display 1" and "Display 2" in English, stored as
  // 0 and 1.
  std::size_t count = std::max<std::size_t>(1, services_.screens.screens().size());
  for (std::size_t i = 0; i < count; ++i)
    displays.push_back(
        formatString(localizedString("Display %d"), {static_cast<long long>(i + 1)}));
  display.setItemTitles(std::move(displays));
  display.selectItemAtIndex(static_cast<int>(defaults_.integerForKey(kScreenOfFullScreenModes)));
  // The stored display may no longer be connected: index 2 with two screens left matches no item,
  // and the first display is shown. The stored index stays, so the choice can apply again when the
  // screen returns.
  if (display.indexOfSelectedItem() < 0) display.selectItemAtIndex(0);
  display.setAction([this, &display] {
    if (display.indexOfSelectedItem() >= 0)
      defaults_.setInteger(kScreenOfFullScreenModes, display.indexOfSelectedItem());
    // Choosing a display is announced as a change of the screen parameters, after the index is
    // stored so that observers read the new one.
    maximumDisplayPopupAction();
  });

  CheckBox& photo = c.checkBox("showAddressBookPhotoCB");
  photo.setState(defaults_.boolForKey(kShowAddressBookPhoto));
  photo.setAction([this, &photo] { defaults_.setBool(kShowAddressBookPhoto, photo.state()); });

  CheckBox& reminders = c.checkBox("showRemindersCB");
  reminders.setState(defaults_.boolForKey(kShowReminders));
  // Unlike the photo switch, this one also posts a notification, because those who show reminders
  // have to learn of the change.
  reminders.setAction([this, &reminders] {
    defaults_.setBool(kShowReminders, reminders.state());
    NotificationCenter::Global().post(notifications::kRemindersChanged);
  });
}

// Copies the stored settings into the controls, in an order that matters in places: the range goes
// before the look-ahead number, the hot key before the compositor note, and the limit type before
// its entry fields are enabled, since each later step reads what the earlier one set.
void PreferencesWindowController::awakeFromNib() {
  ControlSet& c = controls();
  Preferences& p = services_.preferences;
  // 1. The look-ahead.
  long long unit = defaults_.integerForKey(kLookaheadUnit);
  // The upper limit depends on the unit, so it is set from the stored unit before the number goes
  // in; otherwise a valid number could meet the limit of another unit.
  c.numberField("hoursLookaheadTF").setRange(1, maximumLookahead(unit));
  c.numberField("hoursLookaheadTF").setIntegerValue(defaults_.integerForKey(kHoursLookAheadValue));
  c.popUpButton("lookaheadUnitsPopup").selectItemAtIndex(static_cast<int>(unit));
  c.numberField("secondsPerUpdateTF").setIntegerValue(defaults_.integerForKey(kUpdateSeconds));
  // 2. The timeline's switches and opacity, login and screen saver.
  c.checkBox("goingLeftCB").setState(defaults_.boolForKey(kGoingLeft));
  c.checkBox("proportionalCB").setState(defaults_.boolForKey(kDrawProportionalValue));
  c.checkBox("showTimeToGoCB").setState(defaults_.boolForKey(kShowTimeToGoValue));
  c.checkBox("showTimeRemainingCB").setState(defaults_.boolForKey(kShowTimeRemainingValue));
  c.checkBox("showDateCB").setState(defaults_.boolForKey(kShowDateValue));
  c.slider("alphaSlider").setDoubleValue(defaults_.floatForKey(kAlphaValue));
  c.checkBox("startsAtLoginCB").setState(defaults_.boolForKey(kStartsAtLogin));
  c.checkBox("appearsOverScreenSaverCB").setState(defaults_.boolForKey(kAppearsOverScreenSaver));
  // 3. Through the preferences' readers.
  c.popUpButton("exposeHotkeyPuP").selectItemAtIndex(p.hotKeyIndex());
  // A delegate function that was not supplied is empty, and calling an empty std::function throws,
  // so each one is tested before use here and in the actions.
  c.textField("hotKeySourceText")
      .setStringValue(services_.delegate.hotKeySource ? services_.delegate.hotKeySource() : "");
  c.checkBox("normalWindowOnDesktopCB").setState(p.normalWindowOnDesktop());
  // Reads the hot key popup, so it has to follow the selection of the stored key above.
  showCompositorNote();
  c.colourWell("exposeColourCW").setColour(p.shadeColour());
  c.colourWell("finishLineColourCW").setColour(p.finishLineColour());
  c.colourWell("normalWindowBackgroundColourCW").setColour(p.normalWindowBackgroundColour());
  c.checkBox("enableTodos").setState(p.todosEnabled());
  c.checkBox("enableSpecialEvents").setState(p.specialEventsEnabled());
  // These popups and radio groups show the value as Preferences returns it rather than the raw
  // key, so the window follows the same reading as other users of that class.
  c.radioGroup("howBuildEventsMatrix").selectCellWithTag(static_cast<int>(p.howBuildsEvents()));
  c.radioGroup("howBuildAllDayEventsMatrix")
      .selectCellWithTag(static_cast<int>(p.howBuildsAllDayEvents()));
  // 4. Special events.
  long long specialCycle = defaults_.integerForKey(kSpecialEventCycleTimeValue);
  c.slider("specialEventsCycleTimeSlider").setDoubleValue(static_cast<double>(specialCycle));
  c.numberField("specialEventsCycleTimeTF").setIntegerValue(specialCycle);
  // A colour that was never stored comes back empty, and the well then keeps the colour it already
  // has. The other optional colours below are treated the same way.
  if (auto colour = defaults_.colourForKey(kSpecialEventsPanelBackground))
    c.colourWell("specialEventsBackgroundColourCW").setColour(*colour);
  c.slider("specialEventsOpacitySlider")
      .setDoubleValue(defaults_.floatForKey(kSpecialEventsPanelOpacity));
  c.checkBox("specialEventsAlwaysKeepInList")
      .setState(defaults_.boolForKey(kSpecialEventsAlwaysKeepInListValue));
  // 5. Todos.
  long long todoCycle = defaults_.integerForKey(kTodoCycleTimeValue);
  c.slider("todoCycleTimeSlider").setDoubleValue(static_cast<double>(todoCycle));
  c.numberField("todoCycleTimeTF").setIntegerValue(todoCycle);
  long long limitType = defaults_.integerForKey(kTodoLimitType);
  c.radioGroup("todoLimitTypeRadioCluster").selectCellWithTag(static_cast<int>(limitType));
  // Depends on the radio group selected just before: the entry is enabled only if the stored type
  // is 2 and the group really shows tag 2.
  setupTodoLimitEntry(limitType == 2);
  c.numberField("todoLimitLookaheadNumberTF")
      .setIntegerValue(defaults_.integerForKey(kTodoLimitLookaheadNumber));
  c.popUpButton("todoLimitLookaheadUnitsPopup")
      .selectItemAtIndex(static_cast<int>(defaults_.integerForKey(kTodoLimitLookaheadUnits)));
  bool fixed = defaults_.boolForKey(kFixedTextColour);
  c.checkBox("todoFixedTextColourCB").setState(fixed);
  setTodoColourWellsEnabled(fixed);
  const std::string_view priorityKeys[] = {kTodoPriority1Colour, kTodoPriority2Colour,
                                           kTodoPriority3Colour, kTodoPriority4Colour};
  for (int priority = 1; priority <= 4; ++priority)
    if (auto colour = defaults_.colourForKey(priorityKeys[priority - 1]))
      c.colourWell("todoPri" + std::to_string(priority) + "CW").setColour(*colour);
  if (auto colour = defaults_.colourForKey(kTodoPanelBackground))
    c.colourWell("todoBackgroundColourCW").setColour(*colour);
  c.slider("todoOpacitySlider").setDoubleValue(defaults_.floatForKey(kTodoPanelOpacity));
  // The Store tab.
  fillStoreTab();
  // 6 and 7 (the chooser's opacity and the centring) are the window's own.
}

// Fills the tab from the settings. The command fields are filled before comingItemsChanged runs,
// because that call checks and previews the text it finds in them.
void PreferencesWindowController::fillStoreTab() {
  ControlSet& c = controls();
  std::string layout = defaults_.stringForKey(kCalendarStoreLayout).value_or("");
  int layoutItem = 0;
  // A layout name that is not in the table leaves item 0, automatic, selected. A stored "vdir"
  // gives item 3.
  for (int i = 0; i < 4; ++i)
    if (kLayoutNames[i] == layout) layoutItem = i;
  c.popUpButton("calendarStoreLayoutPopup").selectItemAtIndex(layoutItem);
  c.textField("addressBookPathChooser")
      .setStringValue(
          FileSystem::expandTilde(defaults_.stringForKey(kAddressBookPath).value_or("")));
  // Anything other than 1, including a key never stored, shows as the first order.
  c.popUpButton("addressBookNameOrderPopup")
      .selectItemAtIndex(defaults_.integerForKey(kAddressBookNameOrder) == 1 ? 1 : 0);
  c.textField("calendarApplicationCommandTF")
      .setStringValue(defaults_.stringForKey(kCalendarApplicationCommand).value_or(""));
  c.textField("contactsApplicationCommandTF")
      .setStringValue(defaults_.stringForKey(kContactsApplicationCommand).value_or(""));
  comingItemsChanged();
}

// Editing ends first, so that a value committed by that step is written before the live writes are
// finished. The owner is told last, and no member is touched after that call; keep it so, since
// the owner may react by letting go of the controller.
void PreferencesWindowController::windowWillClose() {
  window_->endEditing();
  liveWrites_.finish();
  if (services_.didClose) services_.didClose();
}

void PreferencesWindowController::updateDisplay(int what) {
  NotificationCenter::Global().post(
      notifications::kDisplayUpdate, nullptr,
      PlistValue::dictionary({{std::string(notifications::kWhat), PlistValue::integer(what)}}));
}

// Carries no details, so receivers have to read the settings again. Turning special events on or
// off sends this as well as a display update, while the other special events actions send this
// alone.
void PreferencesWindowController::sendSpecialEventsUpdate() {
  NotificationCenter::Global().post(notifications::kSpecialEventsUpdated);
}

// Leaves out the enabling check box itself, which must stay usable to turn the group on again.
void PreferencesWindowController::setSpecialEventsItemsEnabled(bool enabled) {
  ControlSet& c = controls();
  c.colourWell("specialEventsBackgroundColourCW").setEnabled(enabled);
  c.numberField("specialEventsCycleTimeTF").setEnabled(enabled);
  c.slider("specialEventsCycleTimeSlider").setEnabled(enabled);
  c.slider("specialEventsOpacitySlider").setEnabled(enabled);
  c.checkBox("specialEventsAlwaysKeepInList").setEnabled(enabled);
}

void PreferencesWindowController::setTodoItemsEnabled(bool enabled) {
  ControlSet& c = controls();
  c.numberField("todoCycleTimeTF").setEnabled(enabled);
  c.slider("todoCycleTimeSlider").setEnabled(enabled);
  c.colourWell("todoBackgroundColourCW").setEnabled(enabled);
  c.slider("todoOpacitySlider").setEnabled(enabled);
  c.checkBox("todoFixedTextColourCB").setEnabled(enabled);
  setTodoColourWellsEnabled(enabled);
  c.radioGroup("todoLimitTypeRadioCluster").setEnabled(enabled);
  // Enabling the group does not by itself enable the number and unit: the call still looks at the
  // selected limit type, so with tag 0 or 1 they stay disabled.
  setupTodoLimitEntry(enabled);
}

void PreferencesWindowController::setTodoColourWellsEnabled(bool enabled) {
  for (int priority = 1; priority <= 4; ++priority)
    controls().colourWell("todoPri" + std::to_string(priority) + "CW").setEnabled(enabled);
}

// The argument can only restrict. The result is on when the caller allows it and the radio group
// shows tag 2, so callers must have updated the group first.
void PreferencesWindowController::setupTodoLimitEntry(bool enabled) {
  ControlSet& c = controls();
  bool on = enabled && c.radioGroup("todoLimitTypeRadioCluster").selectedTag() == 2;
  c.numberField("todoLimitLookaheadNumberTF").setEnabled(on);
  c.popUpButton("todoLimitLookaheadUnitsPopup").setEnabled(on);
}

std::string PreferencesWindowController::AddressBookText() {
  return localizedString("Address Book");
}
std::string PreferencesWindowController::PhotoText() {
  return localizedString("Photo");
}
// The placeholder is replaced by the translated word; in English the result is "(all-day)".
std::string PreferencesWindowController::allDayText() {
  return formatString("(%@)", {localizedString("all-day")});
}
std::string PreferencesWindowController::displayNumberPopupToolTip() {
  return localizedString("display number popup tool tip");
}
std::string PreferencesWindowController::desktopInsetToolTip() {
  return localizedString("Inset desktop view to account for Expose");
}

// Gives the largest number that keeps the look-ahead within ten years of 365 days, which is
// 315,360,000 seconds. That makes 5,256,000 minutes, 87,600 hours, 3,650 days or 521 weeks, the
// last rounded down from 521.4. Unit 0 and any unknown unit are treated as seconds.
long long PreferencesWindowController::maximumLookahead(long long unit) {
  constexpr long long kTenYears = 10LL * 365 * 86400;
  switch (unit) {
    case 1:
      return kTenYears / 60;
    case 2:
      return kTenYears / 3600;
    case 3:
      return kTenYears / 86400;
    case 4:
      return kTenYears / 604800;
    default:
      return kTenYears;
  }
}

// Writes a value that may arrive many times during a drag. While the control is tracking, step
// comes before each write; the final call, with tracking over, writes the value and then finishes
// the series. The callback runs before this returns, so callers may capture their locals by
// reference.
void PreferencesWindowController::liveWrite(bool tracking, const std::function<void()>& write) {
  if (tracking) liveWrites_.step();
  write();
  if (!tracking) liveWrites_.finish();
}

// ---- The actions.

void PreferencesWindowController::hoursLookaheadAction() {
  defaults_.setInteger(kHoursLookAheadValue,
                       controls().numberField("hoursLookaheadTF").integerValue());
  updateDisplay(2);
}

void PreferencesWindowController::lookaheadUnitsAction() {
  int unit = controls().popUpButton("lookaheadUnitsPopup").indexOfSelectedItem();
  if (unit < 0) return;
  defaults_.setInteger(kLookaheadUnit, unit);
  // The number keeps within ten years of the new unit.
  NumberField& number = controls().numberField("hoursLookaheadTF");
  // Narrowing the range can lower the number, which is then stored as well. With 3000 days set,
  // switching to weeks allows at most 521, so 521 is saved; switching from weeks to days leaves
  // the number alone. Unit and number are both stored before the single display update, so no one
  // redraws from a mixed pair.
  number.setRange(1, maximumLookahead(unit));
  if (number.integerValue() != defaults_.integerForKey(kHoursLookAheadValue))
    defaults_.setInteger(kHoursLookAheadValue, number.integerValue());
  updateDisplay(2);
}

void PreferencesWindowController::secondsPerUpdateAction() {
  defaults_.setInteger(kUpdateSeconds, controls().numberField("secondsPerUpdateTF").integerValue());
  updateDisplay(3);
}

void PreferencesWindowController::hotKeyAction() {
  int index = controls().popUpButton("exposeHotkeyPuP").indexOfSelectedItem();
  // A negative index means that no item is selected. It is not a value to store, so this and the
  // other popup and radio actions leave the setting as it was.
  if (index < 0) return;
  defaults_.setInteger(kHotkeyValue, index);
  if (services_.delegate.setHotKey) services_.delegate.setHotKey(index);
  // The note names the chosen key, so it has to be written again after each change.
  showCompositorNote();
}

void PreferencesWindowController::shadeColourAction() {
  ColourWell& well = controls().colourWell("exposeColourCW");
  // The notification that follows is posted on every call, also in the middle of a drag, so the
  // shade changes along with the colour well.
  liveWrite(well.isTracking(), [&] { defaults_.setColour(kShadeColour, well.colour()); });
  NotificationCenter::Global().post(notifications::kShadeColourChanged);
}

void PreferencesWindowController::startsAtLoginAction() {
  defaults_.setBool(kStartsAtLogin, controls().checkBox("startsAtLoginCB").state());
  // The delegate call comes after the write, so a check that reads the setting finds the new
  // state.
  if (services_.delegate.checkStartupItem) services_.delegate.checkStartupItem();
}

void PreferencesWindowController::appearsOverScreenSaverAction() {
  bool on = controls().checkBox("appearsOverScreenSaverCB").state();
  defaults_.setBool(kAppearsOverScreenSaver, on);
  // Only switching on brings the warning. The setting is already stored by then and stays on
  // whatever the user does with the alert.
  if (on) quartzExtremeCheck();
}

// Combines two things that change independently, the main screen's compositing and the selected
// hot key. It therefore runs at start, after a hot key change and whenever the screen parameters
// change.
void PreferencesWindowController::showCompositorNote() {
  controls()
      .textField("desktopCompositorNote")
      .setStringValue(
          compositorNote(services_.screens.mainScreen().usesQuartzExtreme,
                         controls().popUpButton("exposeHotkeyPuP").indexOfSelectedItem()));
}

// Builds its text from the arguments alone, so it can be used without a window. With compositing
// the result is empty, which clears the note. Index 5 names "F5" in the sentence, while 0 (no key)
// or a negative index (no selection) gives the wording that tells the reader to choose one.
std::string PreferencesWindowController::compositorNote(bool composited, int hotKeyIndex) {
  if (composited) return {};
  const std::string hotKey =
      hotKeyIndex > 0 ? "the full-screen view of the hot key (F" + std::to_string(hotKeyIndex) + ")"
                      : "the full-screen view of a hot key (chosen below)";
  return "No compositing manager runs, so the desktop view cannot be see-through: it covers the "
         "wallpaper with its background colour, and clicks on it go to the desktop, so its menu "
         "cannot be reached there. While the timeline is on the desktop, reach the menu through "
         "the status item, " +
         hotKey +
         ", or the normal window (tidewell --window-mode 0). A compositing manager (the "
         "desktop's own, or xcompmgr or picom) makes the view see-through.";
}

void PreferencesWindowController::quartzExtremeCheck() {
  // A composited main screen needs no warning. Otherwise the alert has a single button and its
  // result is not used: it informs and does not undo the choice.
  if (services_.screens.mainScreen().usesQuartzExtreme) return;
  Alert alert;
  alert.style = Alert::Style::Critical;
  alert.title = localizedString("Warning");
  alert.message = localizedString(
      "This feature relies on Quartz Extreme to composite the Tidewell window over the screen "
      "saver window.  You do not appear to have Quartz Extreme, so it is likely that the graphics "
      "become jerky.\n\nIf you want Tidewell to appear over a screen saver and do not like the "
      "quality of the result, try a more basic screen saver module like 'Computer Name'.");
  alert.buttons = {localizedString("OK")};
  window_->alerts().runAlert(alert);
}

void PreferencesWindowController::normalWindowOnDesktopAction() {
  defaults_.setBool(kNormalWindowOnDesktop, controls().checkBox("normalWindowOnDesktopCB").state());
  updateDisplay(14);
  // An open desktop view is replaced by reopening the default window, so that the new choice shows
  // at once. This follows the write and the display update, and is skipped when there is no
  // desktop view or when either delegate function is absent.
  if (services_.delegate.desktop && services_.delegate.desktop() &&
      services_.delegate.openDefaultWindow)
    services_.delegate.openDefaultWindow();
}

void PreferencesWindowController::finishLineColourAction() {
  ColourWell& well = controls().colourWell("finishLineColourCW");
  liveWrite(well.isTracking(), [&] { defaults_.setColour(kFinishLineColour, well.colour()); });
  updateDisplay(10);
}

void PreferencesWindowController::normalWindowBackgroundColourAction() {
  ColourWell& well = controls().colourWell("normalWindowBackgroundColourCW");
  liveWrite(well.isTracking(),
            [&] { defaults_.setColour(kNormalWindowBackground, well.colour()); });
  updateDisplay(11);
}

void PreferencesWindowController::goingLeftAction() {
  defaults_.setBool(kGoingLeft, controls().checkBox("goingLeftCB").state());
  updateDisplay(5);
}

void PreferencesWindowController::proportionalAction() {
  defaults_.setBool(kDrawProportionalValue, controls().checkBox("proportionalCB").state());
  updateDisplay(4);
}

void PreferencesWindowController::showTimeToGoAction() {
  defaults_.setBool(kShowTimeToGoValue, controls().checkBox("showTimeToGoCB").state());
  updateDisplay(7);
}

void PreferencesWindowController::showTimeRemainingAction() {
  defaults_.setBool(kShowTimeRemainingValue, controls().checkBox("showTimeRemainingCB").state());
  updateDisplay(7);
}

void PreferencesWindowController::showDateAction() {
  defaults_.setBool(kShowDateValue, controls().checkBox("showDateCB").state());
  updateDisplay(6);
}

void PreferencesWindowController::alphaSliderAction() {
  Slider& slider = controls().slider("alphaSlider");
  liveWrite(slider.isTracking(),
            [&] { defaults_.setFloat(kAlphaValue, static_cast<float>(slider.doubleValue())); });
  // Sent for each step of a drag and not just its end, so the opacity can be seen while the slider
  // moves.
  updateDisplay(8);
}

void PreferencesWindowController::howBuildsEventsAction() {
  int tag = controls().radioGroup("howBuildEventsMatrix").selectedTag();
  if (tag < 0) return;
  defaults_.setInteger(kHowTimedEventsEnter, tag);
  updateDisplay(17);
}

void PreferencesWindowController::howBuildsAllDayEventsAction() {
  int tag = controls().radioGroup("howBuildAllDayEventsMatrix").selectedTag();
  if (tag < 0) return;
  defaults_.setInteger(kHowAllDayEventsEnter, tag);
  updateDisplay(17);
}

void PreferencesWindowController::enableSpecialEventsAction() {
  bool on = controls().checkBox("enableSpecialEvents").state();
  defaults_.setBool(kSpecialEventEnableValue, on);
  // The group's controls follow the switch before anyone outside is told, so the window already
  // agrees with the setting when observers run.
  setSpecialEventsItemsEnabled(on);
  sendSpecialEventsUpdate();
  updateDisplay(12);
}

void PreferencesWindowController::specialEventsBackgroundColourAction() {
  ColourWell& well = controls().colourWell("specialEventsBackgroundColourCW");
  liveWrite(well.isTracking(),
            [&] { defaults_.setColour(kSpecialEventsPanelBackground, well.colour()); });
  sendSpecialEventsUpdate();
}

void PreferencesWindowController::specialEventsCycleTimeAction() {
  Slider& slider = controls().slider("specialEventsCycleTimeSlider");
  // The value is read once and used for both the setting and the field beside the slider, so the
  // number shown is the one stored, even during a drag.
  int value = slider.intValue();
  liveWrite(slider.isTracking(), [&] { defaults_.setInteger(kSpecialEventCycleTimeValue, value); });
  controls().numberField("specialEventsCycleTimeTF").setIntegerValue(value);
  sendSpecialEventsUpdate();
}

void PreferencesWindowController::specialEventsOpacityAction() {
  Slider& slider = controls().slider("specialEventsOpacitySlider");
  liveWrite(slider.isTracking(), [&] {
    defaults_.setFloat(kSpecialEventsPanelOpacity, static_cast<float>(slider.doubleValue()));
  });
  sendSpecialEventsUpdate();
}

void PreferencesWindowController::specialEventsAlwaysKeepInListAction() {
  defaults_.setBool(kSpecialEventsAlwaysKeepInListValue,
                    controls().checkBox("specialEventsAlwaysKeepInList").state());
  sendSpecialEventsUpdate();
}

void PreferencesWindowController::enableTodosAction() {
  bool on = controls().checkBox("enableTodos").state();
  defaults_.setBool(kEnableTodosValue, on);
  setTodoItemsEnabled(on);
  updateDisplay(12);
}

void PreferencesWindowController::fixedTextColourAction() {
  // The priority colours have a use only while fixed text colours are on, so their wells follow
  // this switch.
  bool on = controls().checkBox("todoFixedTextColourCB").state();
  defaults_.setBool(kFixedTextColour, on);
  setTodoColourWellsEnabled(on);
  updateDisplay(13);
}

void PreferencesWindowController::todoPriColourWellAction(int priority) {
  const std::string_view keys[] = {kTodoPriority1Colour, kTodoPriority2Colour, kTodoPriority3Colour,
                                   kTodoPriority4Colour};
  if (priority < 1 || priority > 4) return;
  ColourWell& well = controls().colourWell("todoPri" + std::to_string(priority) + "CW");
  liveWrite(well.isTracking(), [&] { defaults_.setColour(keys[priority - 1], well.colour()); });
  updateDisplay(13);
}

void PreferencesWindowController::todoBackgroundColourAction() {
  ColourWell& well = controls().colourWell("todoBackgroundColourCW");
  liveWrite(well.isTracking(), [&] { defaults_.setColour(kTodoPanelBackground, well.colour()); });
  updateDisplay(0);
}

void PreferencesWindowController::todoCycleTimeAction() {
  Slider& slider = controls().slider("todoCycleTimeSlider");
  int value = slider.intValue();
  // As with special events, the captured number rather than a second reading of the slider is
  // stored, so the setting and the read-only field agree.
  liveWrite(slider.isTracking(), [&] { defaults_.setInteger(kTodoCycleTimeValue, value); });
  controls().numberField("todoCycleTimeTF").setIntegerValue(value);
  updateDisplay(1);
}

void PreferencesWindowController::todoOpacityAction() {
  Slider& slider = controls().slider("todoOpacitySlider");
  liveWrite(slider.isTracking(), [&] {
    defaults_.setFloat(kTodoPanelOpacity, static_cast<float>(slider.doubleValue()));
  });
  updateDisplay(13);
}

void PreferencesWindowController::todoDueDateLimitAction() {
  int tag = controls().radioGroup("todoLimitTypeRadioCluster").selectedTag();
  if (tag < 0) return;
  // The radio group already shows the new tag when its action runs, so the number and unit can be
  // switched at once: tag 2 enables them, 0 and 1 disable them.
  setupTodoLimitEntry(tag == 2);
  defaults_.setInteger(kTodoLimitType, tag);
  updateDisplay(16);
}

void PreferencesWindowController::todoLimitLookaheadNumberAction() {
  defaults_.setInteger(kTodoLimitLookaheadNumber,
                       controls().numberField("todoLimitLookaheadNumberTF").integerValue());
  updateDisplay(16);
}

void PreferencesWindowController::todoLimitLookaheadUnits() {
  int unit = controls().popUpButton("todoLimitLookaheadUnitsPopup").indexOfSelectedItem();
  if (unit < 0) return;
  defaults_.setInteger(kTodoLimitLookaheadUnits, unit);
  updateDisplay(16);
}

// The controller observes this notification too, so the compositor note is refreshed along with
// everyone else who reacts to a change of screens.
void PreferencesWindowController::maximumDisplayPopupAction() {
  NotificationCenter::Global().post(kApplicationDidChangeScreenParametersNotification);
}

// ---- The Store tab.

void PreferencesWindowController::calendarStoreAction() {
  int layoutItem = controls().popUpButton("calendarStoreLayoutPopup").indexOfSelectedItem();
  // Without a selection the choice falls back to automatic, which also keeps the index within the
  // four names of the table.
  if (layoutItem < 0 || layoutItem > 3) layoutItem = 0;
  std::string layout(kLayoutNames[layoutItem]);
  // Picking the layout already in use stops here, so the sources are not rewritten and the store
  // is not opened again for nothing. A key never stored counts as automatic.
  if (layout == defaults_.stringForKey(kCalendarStoreLayout).value_or("")) return;
  // The sources in use become the configuration first (the first folder as
  // "calendarStorePath"), so that the layout applies to that folder and a newcomer's automatic
  // sources are kept.
  if (sourceList_ && !sourceList_->sources().empty())
    sourceList_->keep(sourceList_->sources(), false);
  defaults_.setString(kCalendarStoreLayout, layout);
  storeChanged();
}

void PreferencesWindowController::addressBookAction() {
  std::string path = controls().textField("addressBookPathChooser").stringValue();
  // An empty field is ignored rather than stored, so clearing it does not remove the path in use.
  // An unchanged path causes no switch of the store.
  if (path.empty() || path == defaults_.stringForKey(kAddressBookPath).value_or("")) return;
  defaults_.setString(kAddressBookPath, path);
  storeChanged();
}

void PreferencesWindowController::addressBookNameOrderAction() {
  int order = controls().popUpButton("addressBookNameOrderPopup").indexOfSelectedItem();
  if (order < 0) return;
  defaults_.setInteger(kAddressBookNameOrder, order);
  // The order affects only how names are shown, so a calendar update is enough and the store's
  // location is not chosen again.
  NotificationCenter::Global().post(notifications::kCalendarsUpdate);
}

// Applies the store settings while the program runs. It is called by the source list and by the
// layout and address book actions, each after its own write. The order matters: the location is
// chosen from the settings, given to the model, and only then does the source list reload and the
// notification go out, so observers find the model already moved. Without a model there is nothing
// to move, and the settings wait for the next start.
void PreferencesWindowController::storeChanged() {
  if (!services_.model) return;
  // The same decision as at start, from the settings just written.
  StoreLocation::Request request;
  request.desktopCalendarsAnswer = services_.delegate.desktopCalendarsAnswer;
  StoreChoice choice = StoreLocation::choose(request, defaults_);
  services_.model->setLocation(choice.location);
  if (sourceList_) sourceList_->reload();
  // The titles say why nothing shows, or what was found for a newcomer, as at start.
  std::string note = !choice.error.empty() ? choice.error
                     : choice.defaulted    ? choice.summary
                                           : std::string();
  NotificationCenter::Global().post(
      notifications::kStoreChanged, nullptr,
      PlistValue::dictionary({{std::string(notifications::kTitleNote), PlistValue::string(note)}}));
}

// Runs during editing and when the coming items change, and stores nothing. A command that does
// not parse shows its parse error; one that parses shows its shell problem, if it has one. When
// both are absent the message is empty, which removes an earlier one.
void PreferencesWindowController::checkCommandField(std::string_view fieldName) {
  TextField& field = controls().textField(fieldName);
  CommandTemplate command = CommandTemplate::parse(field.stringValue());
  field.setMessage(command.valid() ? command.shellCodeProblem() : command.error());
  showCommandPreview(fieldName);
}

// The coming items are fetched once and kept in coming_, so previews made while the user types
// need not ask the delegate again. Without that delegate function an empty set is used, and the
// previews then say that nothing is coming. Both fields are rechecked because the set holds an
// event and a person.
void PreferencesWindowController::comingItemsChanged() {
  coming_ = services_.delegate.comingItems ? services_.delegate.comingItems() : ComingItems{};
  for (const CommandField& command : kCommandFields) checkCommandField(command.field);
}

void PreferencesWindowController::showCommandPreview(std::string_view fieldName) {
  for (const CommandField& command : kCommandFields) {
    // The table supplies whether the field is for contacts; a name that is not in it changes
    // nothing.
    if (fieldName != command.field) continue;
    const std::string text = controls().textField(fieldName).stringValue();
    controls()
        .textField(std::string(fieldName) + "Preview")
        .setStringValue(commandPreview(text, command.contacts, coming_));
  }
}

// Describes in words what a double click would do with this command and the next item, without
// running anything. The cases are tested in a fixed order: an empty command, a problem of the
// command itself, no coming item, and last the planned outcome. The first that applies decides the
// text, after the list of placeholders that always opens it.
std::string PreferencesWindowController::commandPreview(std::string_view commandText, bool contacts,
                                                        const ComingItems& coming) {
  const std::vector<std::string>& names = contacts ? CommandScriptRunner::contactsPlaceholders()
                                                   : CommandScriptRunner::calendarPlaceholders();
  std::string text = "Placeholders:";
  for (const std::string& name : names) text += " {" + name + "}";

  // The same plan a double click follows; only its outcome is shown.
  const bool known = contacts ? coming.person.has_value() : coming.event.has_value();
  CommandScriptRunner::Values values;
  // Only the kind of item that belongs to the field supplies values. If it is missing, values
  // stays empty and the plan made from it is not shown as an outcome: the test of known below
  // answers first.
  if (coming.person && contacts) values = CommandScriptRunner::contactsValues(*coming.person);
  if (coming.event && !contacts) values = CommandScriptRunner::calendarValues(*coming.event);
  CommandScriptRunner::Plan plan = CommandScriptRunner::plan(commandText, values);
  CommandTemplate command = CommandTemplate::parse(commandText);
  const std::string fieldProblem = command.valid() ? command.shellCodeProblem() : command.error();
  text += "\n";
  if (plan.kind == CommandScriptRunner::Plan::Kind::DefaultApplication) {
    text += contacts ? "Empty: a double click on a birthday starts the default contacts program."
                     : "Empty: a double click starts the default calendar program.";
    return text;
  }
  // A plan refused for the very reason shown beside the field is not explained twice. This is
  // tested before known, so a faulty command is reported as such even when nothing is coming. A
  // refusal for another reason, such as one that depends on the item's values, goes on to be
  // spelled out below.
  if (plan.kind == CommandScriptRunner::Plan::Kind::Refused && plan.whyNot == fieldProblem)
    return text + "Nothing runs while the command has the problem shown above.";
  if (!known)
    return text + (contacts ? "No birthday of the address book is coming: nothing to show it with."
                            : "No event is coming: nothing to show it with.");
  const std::string& what = contacts ? coming.personText : coming.eventText;
  text += (contacts ? "For the next birthday, " : "For the next event, ") + what + ", ";
  if (plan.kind == CommandScriptRunner::Plan::Kind::Refused)
    text += "it runs nothing: " + plan.whyNot;
  else
    text += "it runs: " + CommandTemplate::quotedLine(plan.arguments);
  // Points out likely misspellings: a name used in braces but absent from the field's own list
  // adds a line of its own. If {foo} is not in the list, the preview ends by saying that {foo} is
  // passed as written. The earlier returns skip this, so it appears only together with an outcome.
  for (const std::string& name : command.placeholderNames())
    if (std::find(names.begin(), names.end(), name) == names.end())
      text += "\n{" + name + "} is no placeholder of this command: it is passed as written.";
  return text;
}

// Stores the command when the field is committed. The text is parsed again here instead of relying
// on the message shown during editing, so the decision rests on exactly the text that would be
// stored.
void PreferencesWindowController::commandFieldAction(std::string_view fieldName,
                                                     std::string_view key) {
  TextField& field = controls().textField(fieldName);
  // An unbalanced quote, or a value handed to a shell as code, is refused: the stored command
  // stays as it was.
  CommandTemplate command = CommandTemplate::parse(field.stringValue());
  if (!command.valid() || !command.shellCodeProblem().empty()) return;
  // An unchanged command is not written again, so observers of the key are not woken for nothing.
  // A key never stored compares as empty text.
  if (field.stringValue() == defaults_.stringForKey(key).value_or("")) return;
  defaults_.setString(key, field.stringValue());
}

}  // namespace tw
