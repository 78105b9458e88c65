/*
 * Works the preferences window through headless controls and checks what each action leaves in the
 * defaults store, what it posts and what it asks of the delegate. Most tests share one path:
 * open() builds a controller over the fixture's store, a control found by name is worked as a user
 * would, then the store, the recorder and the delegate are read. Values meant to be seen on
 * opening are put in the store before open(). The take() calls hand over a log and empty it, so
 * each comparison covers the steps since the last one. Later tests go further: one reads the file
 * on disk while a slider moves, another swaps the calendar store under a live DataModel.
 */
#include "preferences_window/PreferencesWindowController.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/FileSystem.h"
#include "base/PropertyList.h"
#include "calendar/Calendar.h"
#include "headless/RecordingLauncher.h"
#include "model/CalloutQueue.h"
#include "model/DataModel.h"
#include "preferences/PreferenceKeys.h"
#include "preferences_window/CalendarTableController.h"
#include "preferences_window/PreferencesWindow.h"
#include "services/CommandScriptRunner.h"
#include "services/CommandTemplate.h"
#include "tests/preferences_window/PreferencesWindowTestSupport.h"
#include "tests/support/DataModelTestStore.h"
#include "tests/support/TestEnvironment.h"
#include "ui/WindowService.h"

namespace tw {
namespace {

using Posts = std::vector<std::string>;

// The support fixture is a plain mixin beside ::testing::Test, so its store, recorder, delegate
// and window are plain names in the tests. The disk test below holds the same fixture as a member
// instead, because it has to pass it a path.
class PreferencesWindowTest : public ::testing::Test, public test::PreferencesWindowFixture {};

// Table-driven: one controller and one store serve all the rows, and each row is a single user
// action with its expected key, stored value and posts.
TEST_F(PreferencesWindowTest, EachActionWritesItsKeyAndTellsWhatChanged) {
  auto controller = open();
  ControlSet& c = controller->controls();
  // One colour serves all the wells. The rows expect its archive() bytes under the key, so a well
  // has to store the archived data form.
  const Colour pink = Colour::rgb(1, 0.5, 0.5, 0.6);
  struct Case {
    // Added to a failed check, as the rows share the same assertions and the line number alone
    // would not tell which row failed.
    const char* what;
    // Captures the control set by reference, so the table must not outlive the controller.
    std::function<void()> act;
    std::string_view key;
    PlistValue stored;
    // The complete list this one action posts, in order. An empty list means that the action has
    // to stay silent, as for the hot key and the photo box.
    Posts posts;
  } cases[] = {
      {"look-ahead",
       [&] { c.numberField("hoursLookaheadTF").userCommit(36); },
       kHoursLookAheadValue,
       PlistValue::integer(36),
       {"DisplayUpdate 2"}},
      {"look-ahead unit",
       [&] { c.popUpButton("lookaheadUnitsPopup").userSelectItem(3); },
       kLookaheadUnit,
       PlistValue::integer(3),
       {"DisplayUpdate 2"}},
      {"seconds per update",
       [&] { c.numberField("secondsPerUpdateTF").userCommit(5); },
       kUpdateSeconds,
       PlistValue::integer(5),
       {"DisplayUpdate 3"}},
      {"shade colour",
       [&] { c.colourWell("exposeColourCW").userPick(pink, false); },
       kShadeColour,
       PlistValue::data(pink.archive()),
       {"pData9"}},
      {"normal window on desktop",
       [&] { c.checkBox("normalWindowOnDesktopCB").userSetState(true); },
       kNormalWindowOnDesktop,
       PlistValue::boolean(true),
       {"DisplayUpdate 14"}},
      {"finish line",
       [&] { c.colourWell("finishLineColourCW").userPick(pink, false); },
       kFinishLineColour,
       PlistValue::data(pink.archive()),
       {"DisplayUpdate 10"}},
      {"window background",
       [&] { c.colourWell("normalWindowBackgroundColourCW").userPick(pink, false); },
       kNormalWindowBackground,
       PlistValue::data(pink.archive()),
       {"DisplayUpdate 11"}},
      {"going left",
       [&] { c.checkBox("goingLeftCB").userSetState(false); },
       kGoingLeft,
       PlistValue::boolean(false),
       {"DisplayUpdate 5"}},
      {"proportional",
       [&] { c.checkBox("proportionalCB").userSetState(true); },
       kDrawProportionalValue,
       PlistValue::boolean(true),
       {"DisplayUpdate 4"}},
      {"time to go",
       [&] { c.checkBox("showTimeToGoCB").userSetState(false); },
       kShowTimeToGoValue,
       PlistValue::boolean(false),
       {"DisplayUpdate 7"}},
      {"time remaining",
       [&] { c.checkBox("showTimeRemainingCB").userSetState(false); },
       kShowTimeRemainingValue,
       PlistValue::boolean(false),
       {"DisplayUpdate 7"}},
      {"date",
       [&] { c.checkBox("showDateCB").userSetState(false); },
       kShowDateValue,
       PlistValue::boolean(false),
       {"DisplayUpdate 6"}},
      {"alpha",
       [&] { c.slider("alphaSlider").userSetValue(0.25); },
       kAlphaValue,
       PlistValue::real(0.25),
       {"DisplayUpdate 8"}},
      {"timed events",
       [&] { c.radioGroup("howBuildEventsMatrix").userSelectTag(0); },
       kHowTimedEventsEnter,
       PlistValue::integer(0),
       {"DisplayUpdate 17"}},
      {"all-day events",
       [&] { c.radioGroup("howBuildAllDayEventsMatrix").userSelectTag(0); },
       kHowAllDayEventsEnter,
       PlistValue::integer(0),
       {"DisplayUpdate 17"}},
      {"special events off",
       [&] { c.checkBox("enableSpecialEvents").userSetState(false); },
       kSpecialEventEnableValue,
       PlistValue::boolean(false),
       {"specialEventsUpdated", "DisplayUpdate 12"}},
      {"special events on",
       [&] { c.checkBox("enableSpecialEvents").userSetState(true); },
       kSpecialEventEnableValue,
       PlistValue::boolean(true),
       {"specialEventsUpdated", "DisplayUpdate 12"}},
      {"special background",
       [&] { c.colourWell("specialEventsBackgroundColourCW").userPick(pink, false); },
       kSpecialEventsPanelBackground,
       PlistValue::data(pink.archive()),
       {"specialEventsUpdated"}},
      {"special cycle",
       [&] { c.slider("specialEventsCycleTimeSlider").userSetValue(44.4); },
       kSpecialEventCycleTimeValue,
       PlistValue::integer(44),
       {"specialEventsUpdated"}},
      {"special opacity",
       [&] { c.slider("specialEventsOpacitySlider").userSetValue(0.5); },
       kSpecialEventsPanelOpacity,
       PlistValue::real(0.5),
       {"specialEventsUpdated"}},
      {"keep in list",
       [&] { c.checkBox("specialEventsAlwaysKeepInList").userSetState(false); },
       kSpecialEventsAlwaysKeepInListValue,
       PlistValue::boolean(false),
       {"specialEventsUpdated"}},
      {"todos off",
       [&] { c.checkBox("enableTodos").userSetState(false); },
       kEnableTodosValue,
       PlistValue::boolean(false),
       {"DisplayUpdate 12"}},
      {"todos on",
       [&] { c.checkBox("enableTodos").userSetState(true); },
       kEnableTodosValue,
       PlistValue::boolean(true),
       {"DisplayUpdate 12"}},
      {"fixed colour",
       [&] { c.checkBox("todoFixedTextColourCB").userSetState(true); },
       kFixedTextColour,
       PlistValue::boolean(true),
       {"DisplayUpdate 13"}},
      {"priority 1",
       [&] { c.colourWell("todoPri1CW").userPick(pink, false); },
       kTodoPriority1Colour,
       PlistValue::data(pink.archive()),
       {"DisplayUpdate 13"}},
      {"priority 4",
       [&] { c.colourWell("todoPri4CW").userPick(pink, false); },
       kTodoPriority4Colour,
       PlistValue::data(pink.archive()),
       {"DisplayUpdate 13"}},
      {"todo background",
       [&] { c.colourWell("todoBackgroundColourCW").userPick(pink, false); },
       kTodoPanelBackground,
       PlistValue::data(pink.archive()),
       {"DisplayUpdate 0"}},
      {"todo cycle",
       [&] { c.slider("todoCycleTimeSlider").userSetValue(12); },
       kTodoCycleTimeValue,
       PlistValue::integer(12),
       {"DisplayUpdate 1"}},
      {"todo opacity",
       [&] { c.slider("todoOpacitySlider").userSetValue(0.75); },
       kTodoPanelOpacity,
       PlistValue::real(0.75),
       {"DisplayUpdate 13"}},
      {"todo limit",
       [&] { c.radioGroup("todoLimitTypeRadioCluster").userSelectTag(2); },
       kTodoLimitType,
       PlistValue::integer(2),
       {"DisplayUpdate 16"}},
      {"todo limit number",
       [&] { c.numberField("todoLimitLookaheadNumberTF").userCommit(9); },
       kTodoLimitLookaheadNumber,
       PlistValue::integer(9),
       {"DisplayUpdate 16"}},
      {"todo limit units",
       [&] { c.popUpButton("todoLimitLookaheadUnitsPopup").userSelectItem(1); },
       kTodoLimitLookaheadUnits,
       PlistValue::integer(1),
       {"DisplayUpdate 16"}},
      {"hot key",
       [&] { c.popUpButton("exposeHotkeyPuP").userSelectItem(5); },
       kHotkeyValue,
       PlistValue::integer(5),
       {}},
      {"screen",
       [&] { c.popUpButton("maximumDisplayPopup").userSelectItem(0); },
       kScreenOfFullScreenModes,
       PlistValue::integer(0),
       {"NSApplicationDidChangeScreenParametersNotification"}},
      {"photo",
       [&] { c.checkBox("showAddressBookPhotoCB").userSetState(false); },
       kShowAddressBookPhoto,
       PlistValue::boolean(false),
       {}},
      {"reminders",
       [&] { c.checkBox("showRemindersCB").userSetState(false); },
       kShowReminders,
       PlistValue::boolean(false),
       {"RemindersChanged"}},
  };
  for (const auto& each : cases) {
    each.act();
    PlistValue stored = defaults.objectForKey(each.key);
    // Reals are compared within 1e-6 because a value such as alpha is also handled as a float,
    // which cannot hold every double exactly. The other kinds have to be equal.
    if (each.stored.kind() == PlistValue::Kind::Real)
      EXPECT_NEAR(stored.asReal(), each.stored.asReal(), 1e-6) << each.what;
    else
      EXPECT_EQ(stored, each.stored) << each.what;
    // Taking the posts empties the recorder, so the next row starts with none and a surplus post
    // is charged to the row that caused it.
    EXPECT_EQ(recorder.take(), each.posts) << each.what;
  }
  // The number fields beside the cycle sliders follow them.
  EXPECT_EQ(c.numberField("specialEventsCycleTimeTF").integerValue(), 44);
  // Both fields show the whole number that was stored: the slider's 44.4 became 44, and 12 stayed
  // 12.
  EXPECT_EQ(c.numberField("todoCycleTimeTF").integerValue(), 12);
  // Of all the rows only the hot key reaches the delegate. The desktop window row adds no call
  // because the delegate is not in desktop mode here.
  EXPECT_EQ(delegate.take(), (std::vector<std::string>{"setHotKey 5"}));
}

// Some keys are stored before opening and others are left alone, so the checks cover both stored
// values and the defaults that stand in for missing ones.
TEST_F(PreferencesWindowTest, OpeningFillsEveryControlFromTheStore) {
  defaults.setInteger(kHoursLookAheadValue, 3);
  defaults.setInteger(kLookaheadUnit, 3);
  defaults.setBool(kGoingLeft, false);
  defaults.setFloat(kAlphaValue, 0.5f);
  defaults.setInteger(kHotkeyValue, 42);  // out of range: the reader's 0
  defaults.setColour(kShadeColour, Colour::rgb(0, 0, 1, 0.5));
  defaults.setInteger(kHowTimedEventsEnter, 0);
  defaults.setInteger(kSpecialEventCycleTimeValue, 17);
  defaults.setInteger(kTodoLimitType, 2);
  defaults.setInteger(kTodoLimitLookaheadNumber, 5);
  defaults.setInteger(kTodoLimitLookaheadUnits, 1);
  defaults.setInteger(kMenubarIconIndex, 2);
  // The single quote is never closed. The text still has to appear in the field as stored,
  // together with a message about it.
  defaults.setString(kCalendarApplicationCommand, "khal interactive '{date}");
  auto controller = open();
  ControlSet& c = controller->controls();
  EXPECT_EQ(c.numberField("hoursLookaheadTF").integerValue(), 3);
  // The limit follows the stored unit: unit 3 counts days, and ten years of 365 days make 3650.
  // Opening therefore has to set the maximum from the unit as well as fill in the number.
  EXPECT_EQ(c.numberField("hoursLookaheadTF").maxValue(), 3650);
  EXPECT_EQ(c.popUpButton("lookaheadUnitsPopup").indexOfSelectedItem(), 3);
  EXPECT_FALSE(c.checkBox("goingLeftCB").state());
  EXPECT_TRUE(c.checkBox("showDateCB").state());
  EXPECT_DOUBLE_EQ(c.slider("alphaSlider").doubleValue(), 0.5);
  EXPECT_EQ(c.popUpButton("exposeHotkeyPuP").indexOfSelectedItem(), 0);
  EXPECT_EQ(c.colourWell("exposeColourCW").colour(), Colour::rgb(0, 0, 1, 0.5));
  // Nothing was stored for this key, so the well shows the default, an opaque yellow.
  EXPECT_EQ(c.colourWell("finishLineColourCW").colour(), Colour::rgb(1, 1, 0, 1));
  EXPECT_EQ(c.radioGroup("howBuildEventsMatrix").selectedTag(), 0);
  // Left unset above, unlike the timed events, so the two groups show different tags. Reading one
  // key for both would fail here.
  EXPECT_EQ(c.radioGroup("howBuildAllDayEventsMatrix").selectedTag(), 1);
  EXPECT_EQ(c.slider("specialEventsCycleTimeSlider").intValue(), 17);
  EXPECT_EQ(c.numberField("specialEventsCycleTimeTF").integerValue(), 17);
  EXPECT_EQ(c.radioGroup("todoLimitTypeRadioCluster").selectedTag(), 2);
  // Limit type 2 was stored, and that is the type for which the number and units can be edited.
  EXPECT_TRUE(c.numberField("todoLimitLookaheadNumberTF").isEnabled());
  EXPECT_EQ(c.numberField("todoLimitLookaheadNumberTF").integerValue(), 5);
  EXPECT_EQ(c.popUpButton("todoLimitLookaheadUnitsPopup").indexOfSelectedItem(), 1);
  EXPECT_FALSE(c.colourWell("todoPri1CW").isEnabled());  // fixed text colour is off
  EXPECT_EQ(c.colourWell("todoPri3CW").colour(), Colour::rgb(0, 0, 1, 1));
  EXPECT_EQ(c.popUpButton("menubarIconPopup").indexOfSelectedItem(), 2);
  // This box, the inset of 16 below and the layout at index 0 come from defaults, as none of their
  // keys was set.
  EXPECT_TRUE(c.checkBox("insetDesktopWindowCB").state());
  EXPECT_EQ(c.numberField("insetDesktopWindowValueTF").integerValue(), 16);
  EXPECT_EQ(c.popUpButton("calendarStoreLayoutPopup").indexOfSelectedItem(), 0);
  EXPECT_EQ(c.textField("calendarApplicationCommandTF").stringValue(), "khal interactive '{date}");
  // Opening checks the stored command just as typing does, so the open quote is reported before
  // the user touches the field.
  EXPECT_FALSE(c.textField("calendarApplicationCommandTF").message().empty());
  // Nothing was written or told by opening.
  EXPECT_TRUE(recorder.posted.empty());
}

TEST_F(PreferencesWindowTest, TodoAndSpecialEventGroupsFollowTheirSwitches) {
  auto controller = open();
  ControlSet& c = controller->controls();
  c.checkBox("todoFixedTextColourCB").userSetState(true);
  EXPECT_TRUE(c.colourWell("todoPri2CW").isEnabled());
  c.checkBox("todoFixedTextColourCB").userSetState(false);
  for (int p = 1; p <= 4; ++p)
    EXPECT_FALSE(c.colourWell("todoPri" + std::to_string(p) + "CW").isEnabled());
  // The todo list off and on again enables the four wells whatever the fixed-colour state.
  c.checkBox("enableTodos").userSetState(false);
  EXPECT_FALSE(c.slider("todoCycleTimeSlider").isEnabled());
  EXPECT_FALSE(c.radioGroup("todoLimitTypeRadioCluster").isEnabled());
  c.checkBox("enableTodos").userSetState(true);
  for (int p = 1; p <= 4; ++p)
    EXPECT_TRUE(c.colourWell("todoPri" + std::to_string(p) + "CW").isEnabled());

  // The limit's number and units are enabled only for type 2, and never with todos off.
  auto entryEnabled = [&] {
    // Joined with &&: a true result needs both controls enabled, while one disabled control is
    // enough for false.
    return c.numberField("todoLimitLookaheadNumberTF").isEnabled() &&
           c.popUpButton("todoLimitLookaheadUnitsPopup").isEnabled();
  };
  c.radioGroup("todoLimitTypeRadioCluster").userSelectTag(2);
  EXPECT_TRUE(entryEnabled());
  c.radioGroup("todoLimitTypeRadioCluster").userSelectTag(1);
  EXPECT_FALSE(entryEnabled());
  c.radioGroup("todoLimitTypeRadioCluster").userSelectTag(2);
  c.checkBox("enableTodos").userSetState(false);
  EXPECT_FALSE(entryEnabled());
  // A group with no selected cell changes nothing at all.
  recorder.take();
  c.checkBox("enableTodos").userSetState(true);
  // No cell has tag -1, which leaves the group without a selection. A user's choice always has a
  // tag, so the action is called directly below to reach this case.
  c.radioGroup("todoLimitTypeRadioCluster").selectCellWithTag(-1);
  recorder.take();
  controller->todoDueDateLimitAction();
  // Still the 2 from the last user choice: the action must neither store -1 nor fall back to some
  // default tag.
  EXPECT_EQ(defaults.integerForKey(kTodoLimitType), 2);
  EXPECT_TRUE(recorder.posted.empty());

  c.checkBox("enableSpecialEvents").userSetState(false);
  for (const char* name : {"specialEventsCycleTimeSlider", "specialEventsOpacitySlider"})
    EXPECT_FALSE(c.slider(name).isEnabled()) << name;
  EXPECT_FALSE(c.colourWell("specialEventsBackgroundColourCW").isEnabled());
  EXPECT_FALSE(c.checkBox("specialEventsAlwaysKeepInList").isEnabled());
  EXPECT_FALSE(c.numberField("specialEventsCycleTimeTF").isEnabled());
}

// Opening fills in the values of these sliders but does not apply the feature switches to them;
// that happens when a switch is worked. The priority wells differ: on opening they already follow
// the fixed-colour setting.
TEST_F(PreferencesWindowTest, OpeningLeavesGroupsEnabledEvenWhenTheirFeatureIsOff) {
  defaults.setBool(kEnableTodosValue, false);
  defaults.setBool(kSpecialEventEnableValue, false);
  auto controller = open();
  EXPECT_TRUE(controller->controls().slider("todoCycleTimeSlider").isEnabled());
  EXPECT_TRUE(controller->controls().slider("specialEventsOpacitySlider").isEnabled());
}

// The warning belongs to the step from off to on, and it is decided by the state of the screens at
// that moment, not at the time the window was opened.
TEST_F(PreferencesWindowTest, QuartzExtremeWarningOncePerSwitchOnWithoutCompositing) {
  screens.list[0].usesQuartzExtreme = false;
  auto controller = open();
  CheckBox& saver = controller->controls().checkBox("appearsOverScreenSaverCB");
  // A reference to the live list, so the counts below grow without fetching it again.
  auto& alerts = window->headlessAlerts().shown;
  // Starts from off whatever the default is, which makes the next call a real switch on. Turning
  // off must not warn.
  saver.userSetState(false);
  EXPECT_TRUE(alerts.empty());
  saver.userSetState(true);
  // Stops the test if there is no alert, because the lines below index the first one.
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title, "Warning");
  EXPECT_EQ(alerts[0].style, Alert::Style::Critical);
  EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"OK"}));
  EXPECT_NE(alerts[0].message.find("compositing manager"), std::string::npos) << alerts[0].message;
  EXPECT_TRUE(defaults.boolForKey(kAppearsOverScreenSaver));  // the setting stays on
  // A second round warns again, so the count goes from 1 to 2: the warning is not limited to once
  // per window.
  saver.userSetState(false);
  saver.userSetState(true);
  EXPECT_EQ(alerts.size(), 2u);
  // Changed while the window is open and without any notification. The count staying at 2 shows
  // that the screens are looked at on each switch.
  screens.list[0].usesQuartzExtreme = true;
  saver.userSetState(false);
  saver.userSetState(true);
  EXPECT_EQ(alerts.size(), 2u);
}

// Some settings need work outside the window, which the controller hands to the delegate. The log
// checked below also pins the order of those calls.
TEST_F(PreferencesWindowTest, DelegateCallsAndObservedKeys) {
  auto controller = open();
  ControlSet& c = controller->controls();
  c.checkBox("startsAtLoginCB").userSetState(true);
  EXPECT_TRUE(defaults.boolForKey(kStartsAtLogin));
  c.popUpButton("menubarIconPopup").userSelectItem(3);
  EXPECT_EQ(defaults.integerForKey(kMenubarIconIndex), 3);
  c.checkBox("insetDesktopWindowCB").userSetState(false);
  c.numberField("insetDesktopWindowValueTF").userCommit(30);
  EXPECT_EQ(defaults.floatForKey(kInsetDesktopWindowValue), 30.0f);
  c.checkBox("normalWindowOnDesktopCB").userSetState(true);  // not in desktop mode
  // The same box is worked twice, once on each side of this line. Reopening the default window
  // makes sense only in desktop mode, so the first change adds no call and the second adds one.
  delegate.desktop = true;
  c.checkBox("normalWindowOnDesktopCB").userSetState(false);
  // Read in order: login box, menu bar icon, inset box, inset number, desktop window box. The
  // inset controls give one screen-changed call each.
  EXPECT_EQ(delegate.take(),
            (std::vector<std::string>{"checkStartupItem", "setStatusItemImage",
                                      "performScreenChangedNotification",
                                      "performScreenChangedNotification", "openDefaultWindow"}));
  // A change of the key from elsewhere is followed too; after the window ends, nothing is.
  defaults.setInteger(kMenubarIconIndex, 1);
  EXPECT_EQ(delegate.take(), (std::vector<std::string>{"setStatusItemImage"}));
  // Destroys the controller while the store and the delegate live on in the fixture. An observer
  // left registered would still be called by the next two writes and would show up in the log.
  controller.reset();
  defaults.setInteger(kMenubarIconIndex, 0);
  defaults.setBool(kInsetDesktopWindow, true);
  EXPECT_TRUE(delegate.take().empty());
}

TEST_F(PreferencesWindowTest, TheHotKeysWayOnThisDesktopIsSaidBesideIt) {
  for (std::string source :
       {std::string("Through the desktop's global shortcuts portal."), std::string()}) {
    // Set before open(), and a new controller is made on each pass, as the text is filled in when
    // the window opens.
    delegate.hotKeySource = source;
    auto controller = open();
    EXPECT_EQ(controller->controls().textField("hotKeySourceText").stringValue(), source);
  }
}

// The upper limit is ten years expressed in the current unit. With hours that is 10 * 365 * 24 =
// 87600; with weeks it is 3650 / 7, rounded down to 521. The lower limit is 1, so a look-ahead of
// zero cannot be stored.
TEST_F(PreferencesWindowTest, LookaheadStaysWithinTenYearsOfItsUnit) {
  auto controller = open();
  ControlSet& c = controller->controls();
  NumberField& number = c.numberField("hoursLookaheadTF");
  number.userCommit(0);
  EXPECT_EQ(defaults.integerForKey(kHoursLookAheadValue), 1);
  number.userCommit(1'000'000);
  EXPECT_EQ(defaults.integerForKey(kHoursLookAheadValue), 87600);
  // Changing the unit has to bring the number back into range as well. The stored 87600 would
  // otherwise be read as weeks, far beyond ten years.
  c.popUpButton("lookaheadUnitsPopup").userSelectItem(4);
  EXPECT_EQ(defaults.integerForKey(kLookaheadUnit), 4);
  EXPECT_EQ(defaults.integerForKey(kHoursLookAheadValue), 521);
  // 604800 is the number of seconds in a week, so the reader combines the new unit with the
  // reduced number and not with the old one.
  EXPECT_EQ(preferences.lookaheadSeconds(), 521 * 604800);
  // Enabled by hand so that the commit does not depend on which limit type is selected.
  c.numberField("todoLimitLookaheadNumberTF").setEnabled(true);
  c.numberField("todoLimitLookaheadNumberTF").userCommit(5000);
  EXPECT_EQ(defaults.integerForKey(kTodoLimitLookaheadNumber), 999);
}

// Covers the window's whole life through PreferencesWindow: open, raise, close with an edit
// pending, release, open again.
TEST_F(PreferencesWindowTest, AFieldStillBeingEditedIsStoredWhenTheWindowCloses) {
  test::PreferencesWindowFixture& f = *this;
  // The panel takes a function that supplies the services rather than the services themselves. The
  // lambda refers to the fixture, which outlives this local panel.
  PreferencesWindow panel([&f] { return f.services(); });
  panel.open();
  ASSERT_TRUE(panel.isOpen());
  // The fixture's pointer is kept under another name, because the later opening makes a new
  // window.
  HeadlessControlWindow* first = window;
  EXPECT_EQ(first->showCount, 1);
  panel.open();  // the open window comes forward; no second one
  EXPECT_EQ(windowsMade, 1);
  EXPECT_EQ(first->raiseCount, 1);

  // Stands for text typed but not committed. Closing has to commit it first, or the 72 would be
  // lost with the window.
  first->editingField = "hoursLookaheadTF";
  first->editingValue = 72;
  first->close();
  EXPECT_EQ(defaults.integerForKey(kHoursLookAheadValue), 72);
  // Looks at the last post alone: the late commit announces the new look-ahead just as an ordinary
  // one does.
  EXPECT_EQ(recorder.take().back(), "DisplayUpdate 2");
  EXPECT_FALSE(panel.isOpen());
  // The panel counts as closed at once, but its controller is expected to be gone only after the
  // loop has run its due work. Code that runs during the close can therefore still be using the
  // controller.
  time.loop().runDue();
  EXPECT_EQ(panel.controller(), nullptr);
  // The next opening makes and fills a fresh window.
  panel.open();
  EXPECT_EQ(windowsMade, 2);
  // The new controls know nothing of the old window, so the 72 can only have come through the
  // store.
  EXPECT_EQ(panel.controller()->controls().numberField("hoursLookaheadTF").integerValue(), 72);
}

// Gives the fixture a real file, so that the tests can tell what is set in memory from what has
// reached the disk.
class PreferencesWindowDiskTest : public ::testing::Test {
 protected:
  // The order of these members matters: the path needs the directory and the fixture needs the
  // path. Destruction runs the other way, so the fixture ends while its directory still exists.
  test::TempDir dir;
  std::string path = dir.file("preferences.plist");
  test::PreferencesWindowFixture f{path};
  // Reads the file anew each time and goes round the store, which already holds the newer value.
  // Returns -1 both when the file cannot be read and when it has no such number; no step below
  // uses that value.
  double alphaOnDisk() const {
    auto value = readPropertyListFile(path);
    return value ? (*value)["AlphaValue"].asReal(-1) : -1;
  }
};

// Step n happens at (n - 1) / 10 seconds and sets n / 20. Writes are put off while dragging and
// flushed each half second, so the disk trails the store.
TEST_F(PreferencesWindowDiskTest, LiveSlidersTakeEffectAtEachStepButReachTheDiskTwiceASecond) {
  auto controller = f.open();
  Slider& alpha = controller->controls().slider("alphaSlider");
  // Ten steps a tenth of a second apart: each one is set and told at once.
  for (int step = 1; step <= 10; ++step) {
    alpha.userDrag(step / 20.0);
    EXPECT_NEAR(f.defaults.floatForKey(kAlphaValue), step / 20.0, 1e-6);
    // The first drag has set 0.05 in the store, but no flush is due before 0.5 s.
    if (step == 1) {
      EXPECT_EQ(alphaOnDisk(), -1);  // not yet on disk
    }
    // Step 6 has just set 0.30, yet the disk still holds the 0.25 of step 5. The flush ran when
    // the clock reached 0.5 s, before this drag.
    if (step == 6) {
      EXPECT_NEAR(alphaOnDisk(), 0.25, 1e-6);  // the flush at 0.5 s
    }
    // Moves the fixture's clock, which is what makes the flushes come due; no real time has to
    // pass.
    f.time.advance(0.1);
  }
  // One post per step: putting off the disk writes must not put off or merge the notifications.
  EXPECT_EQ(f.recorder.take().size(), 10u);
  EXPECT_NEAR(alphaOnDisk(), 0.5, 1e-6);  // the flush at 1.0 s
  // This drag comes after the flush at 1.0 s, so without the release 0.9 would have to wait for
  // the next one.
  alpha.userDrag(0.9);
  alpha.userRelease();  // written at once
  EXPECT_NEAR(alphaOnDisk(), 0.9, 1e-6);
  EXPECT_FALSE(f.defaults.defersWrites());
  // A colour picked live behaves the same way.
  ColourWell& well = controller->controls().colourWell("finishLineColourCW");
  // The second argument marks a pick that is still going on. It starts the putting off of writes,
  // and the final pick with false ends it.
  well.userPick(Colour::rgb(0, 1, 0), true);
  EXPECT_TRUE(f.defaults.defersWrites());
  well.userPick(Colour::rgb(0, 1, 1), false);
  EXPECT_FALSE(f.defaults.defersWrites());
  // A second store on the same file sees only what was written, which proves that the final colour
  // reached the disk and not just memory.
  DefaultsStore reread(path);
  EXPECT_EQ(reread.colourForKey(kFinishLineColour), Colour::rgb(0, 1, 1));
}

// Typing and committing are separate steps: userEdit() updates the message under the field,
// userCommit() tries to store. A refused commit leaves the stored command as it was.
TEST_F(PreferencesWindowTest, CommandFieldsAreCheckedAsTypedAndAnUnbalancedQuoteIsRefused) {
  auto controller = open();
  TextField& field = controller->controls().textField("calendarApplicationCommandTF");
  // The typed text holds one double quote and no second, so the argument that starts there never
  // ends.
  field.userEdit("khal interactive \"{date}");
  EXPECT_NE(field.message().find("not closed"), std::string::npos) << field.message();
  field.userCommit("khal interactive \"{date}");
  EXPECT_EQ(defaults.stringForKey(kCalendarApplicationCommand), "");
  field.userEdit("khal interactive \"{date}\"");
  EXPECT_EQ(field.message(), "");
  field.userCommit("khal interactive \"{date}\"");
  EXPECT_EQ(defaults.stringForKey(kCalendarApplicationCommand), "khal interactive \"{date}\"");
  TextField& contacts = controller->controls().textField("contactsApplicationCommandTF");
  contacts.userCommit("khard show --uid {uid}");
  EXPECT_EQ(defaults.stringForKey(kContactsApplicationCommand), "khard show --uid {uid}");
  // A value inside a shell's script would run as code: refused with a line saying so.
  contacts.userEdit("sh -c \"khard show {uid}\"");
  EXPECT_NE(contacts.message().find("as code"), std::string::npos) << contacts.message();
  contacts.userCommit("sh -c \"khard show {uid}\"");
  // The refused shell command did not replace the earlier one, which stays in use.
  EXPECT_EQ(defaults.stringForKey(kContactsApplicationCommand), "khard show --uid {uid}");
  // The accepted way to use a shell: the script is fixed text, and the uid comes after it as an
  // argument of its own. The second sh fills $0 and the uid becomes $1, so the shell expands it as
  // data and does not parse it as script.
  contacts.userEdit("sh -c 'khard show \"$1\"' sh {uid}");
  EXPECT_EQ(contacts.message(), "");
}

// The line under a command field: its placeholders and what the command as typed runs for the
// next coming item, which is what a double click on that item hands the launcher.
TEST_F(PreferencesWindowTest, CommandFieldsShowTheirPlaceholdersAndWhatTheNextItemWouldRun) {
  // The values are chosen to be awkward: an apostrophe in the uid and spaces in the file path
  // force quoting, while the calendar key and the date can be shown bare.
  ScriptRequest event;
  event.calendarKey = "work";
  event.kind = "event";
  event.uid = "it's-1";
  event.date = "2001-09-10T09:30:00Z";
  event.file = "/home/ann/My Calendars/stand up.ics";
  PersonRequest person{"ann-1", "/home/ann/contacts/ann.vcf", "Ann Lee"};
  // Each coming item travels with the ready-made title that the preview puts into its sentence.
  delegate.coming = {event, "\u201cStand-up\u201d (9:30 - September 10)", person,
                     "\u201cAnn Lee\u201d (September 12)"};
  auto controller = open();
  ControlSet& c = controller->controls();
  TextField& calendar = c.textField("calendarApplicationCommandTF");
  TextField& contacts = c.textField("contactsApplicationCommandTF");
  // Gives the text after the first line, which lists the placeholders. What remains can itself
  // have two lines, as with an unknown placeholder. If there is no line break the whole text comes
  // back, so the failed comparison still shows it.
  auto preview = [&](TextField& field) -> std::string {
    const std::string& all =
        c.textField((&field == &calendar ? std::string("calendarApplicationCommandTF")
                                         : std::string("contactsApplicationCommandTF")) +
                    "Preview")
            .stringValue();
    std::size_t line = all.find('\n');
    EXPECT_NE(line, std::string::npos) << all;
    return line == std::string::npos ? all : all.substr(line + 1);
  };
  // 52 is the length of the expected line with its line break, and 34 that of the contacts line
  // below. Comparing the start alone leaves the preview sentence to the table.
  EXPECT_EQ(c.textField("calendarApplicationCommandTFPreview").stringValue().substr(0, 52),
            "Placeholders: {uid} {calendar} {kind} {date} {file}\n");
  EXPECT_EQ(c.textField("contactsApplicationCommandTFPreview").stringValue().substr(0, 34),
            "Placeholders: {uid} {file} {name}\n");

  struct Case {
    TextField* field;
    std::string command;
    // The expected text without the placeholder line, as preview() returns it.
    std::string shown;
  } cases[] = {
      {&calendar, "", "Empty: a double click starts the default calendar program."},
      {&contacts, "", "Empty: a double click on a birthday starts the default contacts program."},
      {&calendar, "cal --uid {uid} --in={calendar} {kind} {date} {file}",
       "For the next event, \u201cStand-up\u201d (9:30 - September 10), it runs: cal --uid "
       "'it'\\''s-1' --in=work event 2001-09-10T09:30:00Z '/home/ann/My Calendars/stand up.ics'"},
      {&contacts, "card-show \"{name}\" {file}",
       "For the next birthday, \u201cAnn Lee\u201d (September 12), it runs: card-show 'Ann Lee' "
       "/home/ann/contacts/ann.vcf"},
      // A placeholder of the other command is passed as written.
      {&calendar, "cal {name}",
       "For the next event, \u201cStand-up\u201d (9:30 - September 10), it runs: cal '{name}'\n"
       "{name} is no placeholder of this command: it is passed as written."},
      {&calendar, "cal '{uid}", "Nothing runs while the command has the problem shown above."},
      {&contacts, "sh -c \"show {uid}\"",
       "Nothing runs while the command has the problem shown above."},
  };
  // The rows only type and never commit, so the preview has to follow the text in the field and
  // not the stored command. In the quoting row it's-1 becomes 'it'\''s-1': the quote closes, an
  // escaped apostrophe follows and the quote opens again.
  for (const Case& test : cases) {
    test.field->userEdit(test.command);
    EXPECT_EQ(preview(*test.field), test.shown) << test.command;
  }

  // Read back, the line gives the very arguments a double click hands the launcher.
  const std::string command = "cal --uid {uid} --in={calendar} {kind} {date} {file}";
  calendar.userEdit(command);
  RecordingLauncher launcher;
  // The runner is given the same command text as the field, so any difference between the two
  // results lies in how the preview was made.
  CommandScriptRunner runner([&] { return command; }, [] { return std::string(); }, launcher);
  runner.runScript(event);
  ASSERT_EQ(launcher.ran.size(), 1u);
  const std::string line = preview(calendar);
  // The 9 skips "it runs: " itself. Parsing the rest undoes the quoting, and the words must equal
  // the launched argument list one by one, including the path with its spaces.
  EXPECT_EQ(CommandTemplate::parse(line.substr(line.find("it runs: ") + 9)).words(),
            launcher.ran[0]);

  // The coming items are asked again when the data changes: a value that would be read as an
  // option then refuses the command for that item.
  event.uid = "--help";
  // Changes what the delegate would answer, but the window has not been told. The preview just
  // below therefore still shows the old uid, even after a new edit.
  delegate.coming.event = event;
  calendar.userEdit("cal {uid}");
  EXPECT_EQ(preview(calendar),
            "For the next event, \u201cStand-up\u201d (9:30 - September 10), "
            "it runs: cal 'it'\\''s-1'");
  // Makes the controller ask for the coming items again and redo the preview without another edit.
  NotificationCenter::Global().post(notifications::kDataChanged);
  EXPECT_EQ(preview(calendar),
            "For the next event, \u201cStand-up\u201d (9:30 - September 10), "
            "it runs nothing: The value for {uid} starts with '-' and would "
            "be read as an option.");
}

// Without a compositing manager the window says, under the desktop choices, that the desktop
// view cannot be see-through and how to reach the menu; it follows the compositor starting and
// stopping, and the hot key chosen.
TEST_F(PreferencesWindowTest, WithoutACompositorANoteSaysHowToReachTheMenuFromTheDesktop) {
  // Stored before opening, so the first note already names the key: index 5 reads as F5.
  defaults.setInteger(kHotkeyValue, 5);
  screens.list[0].usesQuartzExtreme = false;
  auto controller = open();
  ControlSet& c = controller->controls();
  // A reference to the control's own text, so each later check reads the current note without
  // fetching it again.
  const std::string& note = c.textField("desktopCompositorNote").stringValue();
  EXPECT_EQ(note, PreferencesWindowController::compositorNote(false, 5));
  // The comparison above takes its expected text from the controller's own function, so the
  // important phrases are checked here on their own.
  for (const char* part : {"No compositing manager runs", "see-through", "the status item",
                           "hot key (F5)", "tidewell --window-mode 0"})
    EXPECT_NE(note.find(part), std::string::npos) << part << " in: " << note;

  // Index 0 means no hot key. The note has to be written again by this choice alone, since no
  // screen change is announced.
  c.popUpButton("exposeHotkeyPuP").userSelectItem(0);
  EXPECT_NE(note.find("a hot key (chosen below)"), std::string::npos) << note;

  // A compositor starts: the screens change and the note goes; it comes back when it stops.
  screens.list[0].usesQuartzExtreme = true;
  // Changing the list does not tell the window anything; this notification is what makes it look
  // at the screens again.
  NotificationCenter::Global().post(kApplicationDidChangeScreenParametersNotification);
  EXPECT_EQ(note, "");
  screens.list[0].usesQuartzExtreme = false;
  NotificationCenter::Global().post(kApplicationDidChangeScreenParametersNotification);
  EXPECT_NE(note.find("No compositing manager runs"), std::string::npos);
}

// Nothing coming: the field says so and still lists its placeholders.
TEST_F(PreferencesWindowTest, CommandFieldsSayWhenNothingIsComing) {
  // Both commands are filled in, so the second line has to speak of the missing item and not of an
  // empty command.
  defaults.setString(kCalendarApplicationCommand, "cal {uid}");
  defaults.setString(kContactsApplicationCommand, "card {uid}");
  auto controller = open();
  ControlSet& c = controller->controls();
  EXPECT_EQ(c.textField("calendarApplicationCommandTFPreview").stringValue(),
            "Placeholders: {uid} {calendar} {kind} {date} {file}\n"
            "No event is coming: nothing to show it with.");
  EXPECT_EQ(c.textField("contactsApplicationCommandTFPreview").stringValue(),
            "Placeholders: {uid} {file} {name}\n"
            "No birthday of the address book is coming: nothing to show it with.");
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

// Follows a change of store from the Store tab through the defaults to the model and back into the
// calendar table, all while the window stays open.
TEST_F(PreferencesWindowTest, ChangingTheStoreReadsTheNewOneAtOnce) {
  // The queue is reached through static calls and not through the fixture. Resetting it here and
  // at the end keeps entries from passing between tests.
  CalloutQueue::resetForTesting();
  test::TestStore first, second;
  // Each store holds one event, one to two minutes ahead of the fixture's clock. The last argument
  // is the calendar's key, so "old" or "new" tells which store is being shown.
  first.event("a.ics", "a", time.now() + 60, time.now() + 120, "old");
  second.event("b.ics", "b", time.now() + 60, time.now() + 120, "new");
  {
    // The inner block ends the controller and then the model before the queue is reset for the
    // last time. The model is declared first so that it outlives the controller that was given a
    // pointer to it.
    DataModel model(first.location(), &defaults, false);
    model.updateCalendars();
    auto controller = open(&model);
    // Opened with a model, the controller has a calendar table. The test stops here without one,
    // as the last check uses it.
    ASSERT_NE(controller->calendarTable(), nullptr);
    EXPECT_EQ(window->headlessTableView("calendarTable")->row(0)[1], "old");
    ControlSet& c = controller->controls();
    // The Store tab's list: the second store added, the first removed.
    c.textField("sourceEntryTF").userEdit(second.path());
    c.button("addSourceButton").userPress();
    // Row 0 is the first store, since the second was added after it. Once it is removed, the
    // second store moves up to row 0, which is checked below.
    window->headlessTableView("sourceTable")->userSelectRow(0);
    c.button("removeSourceButton").userPress();
    c.popUpButton("calendarStoreLayoutPopup").userSelectItem(3);  // vdir
    EXPECT_EQ(defaults.stringForKey(kCalendarStorePath), second.path());
    // The layout is stored by name, not as the index of the popup.
    EXPECT_EQ(defaults.stringForKey(kCalendarStoreLayout), "vdir");
    // The test calls updateCalendars() once, before the window opens. From here on the change in
    // the settings alone has to move the model and load the new calendars.
    EXPECT_EQ(model.location().storePath, second.path());
    ASSERT_EQ(model.calendarsByOrder().size(), 1u);
    EXPECT_EQ(model.calendarsByOrder()[0]->key(), "new");
    // The tab lists the sources read with their whole paths.
    EXPECT_EQ(window->headlessTableView("sourceTable")->row(0).at(1), second.path());
    // The calendar table follows the new store.
    EXPECT_EQ(window->headlessTableView("calendarTable")->row(0)[1], "new");
    // The new table starts without a selection, so nothing in it still refers to a calendar of the
    // old store.
    EXPECT_EQ(controller->calendarTable()->selectedCalendar(), nullptr);
  }
  CalloutQueue::resetForTesting();
}

}  // namespace
}  // namespace tw
