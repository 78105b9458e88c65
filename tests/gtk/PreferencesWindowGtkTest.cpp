// The preferences window on GTK under Xvfb: every control the controller uses has its widget in
// the layout, the widgets show the prepared store, and the user's changes reach the store.
#include <gtest/gtest.h>
#include <gtkmm/colorbutton.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/main.h>
#include <gtkmm/notebook.h>
#include <gtkmm/radiobutton.h>
#include <gtkmm/scale.h>
#include <gtkmm/spinbutton.h>
#include <gtkmm/togglebutton.h>
#include <gtkmm/treeview.h>
#include <gtkmm/window.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include <atk/atk.h>

#include "backends/cairo/CairoImage.h"
#include "backends/gtk/GtkControlWindow.h"
#include "backends/gtk/GtkWindowService.h"
#include "base/DefaultsStore.h"
#include "base/FixedClock.h"
#include "base/NotificationCenter.h"
#include "base/Resources.h"
#include "base/ScopedClock.h"
#include "calendar/Calendar.h"
#include "calendar/CalendarColours.h"
#include "model/CalloutQueue.h"
#include "model/DataModel.h"
#include "model/Notifications.h"
#include "preferences/PreferenceKeys.h"
#include "preferences/Preferences.h"
#include "preferences_window/CalendarTableController.h"
#include "preferences_window/PreferencesWindowController.h"
#include "render/TimelineFrame.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DataModelTestStore.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/ShellTestSupport.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/X11Probe.h"
#include "tests/support/XTestSession.h"
#include "timeline/EventCell.h"
#include "timeline/TimelineView.h"
#include "ui/Screens.h"
#include "ui/TableView.h"

namespace tw::test {
namespace {

// Drives the preferences window, built from its layout on a test X display, and checks widgets
// against the defaults store in both directions. The fixture points the environment at the session
// before GTK starts; makeWindow then gives the controller its window and keeps a plain pointer
// through which widget finds controls by id. No main loop runs here: events are handled just while
// a test calls settle, so whatever depends on the X server, the window manager or another process
// is polled for with settle inside the condition. The Escape test loads the window without a
// controller, to put its own handlers on it.
class OneScreen : public Screens {
 public:
  // The answer is constant, whatever size the X display has. The compositor test passes a
  // GtkWindowService in its place, because it needs the display's own state.
  std::vector<Screen> screens() const override {
    return {Screen{{0, 0, 1280, 800}, {0, 0, 1280, 800}, true}};
  }
};

// Member order matters: the session is built first and destroyed last, HOME points into the
// temporary folder before the defaults store is built, and the preferences refer to that store.
// Controllers and models are locals of the tests, so they go before the members they refer to.
class PreferencesWindowGtkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, while TearDown still runs.
    ASSERT_TRUE(session.ok()) << session.error();
    // GDK reads the display name and the backend when it opens the display, so these must be set
    // before gtk_init_check. The memory backend keeps GSettings changes inside the process.
    setenv("DISPLAY", session.displayName().c_str(), 1);
    setenv("GDK_BACKEND", "x11", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", session.busAddress().c_str(), 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    // Unlike gtk_init, this returns false when no display opens instead of ending the process, so
    // the test fails with a report.
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    // No Gtk::Main object is made, so the gtkmm wrapper tables are set up by hand. The dynamic
    // casts to Gtk classes below need properly typed wrappers.
    Gtk::Main::init_gtkmm_internals();
    // The queue's state is static and outlives a test, so it is cleared both before and after each
    // one.
    CalloutQueue::resetForTesting();
  }
  void TearDown() override { CalloutQueue::resetForTesting(); }

  static void settle() {
    // Each iteration is non-blocking, and the limit of 50 keeps a source that is always ready from
    // holding the test. It returns as soon as nothing is pending, so an answer still on its way
    // from another process is not waited for.
    for (int i = 0; i < 50 && gtk_events_pending(); ++i) gtk_main_iteration_do(false);
  }
  // The whole screen into $TIDEWELL_SCREENSHOTS/<name>.png when that folder is set.
  void screenshot(const std::string& name) {
    const char* folder = std::getenv("TIDEWELL_SCREENSHOTS");
    if (!folder || !*folder) return;
    std::filesystem::create_directories(folder);
    // Ten rounds with 30 ms between them give at least 300 ms for redraws that are only queued
    // after earlier events.
    for (int i = 0; i < 10; ++i) {
      settle();
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    X11Probe probe(session.display());
    probe.sync();
    probe.screenshot(std::string(folder) + "/" + name + ".png");
  }

  // Makes the real window from its layout, kept in `window` for the test's probes.
  std::function<std::unique_ptr<ControlWindow>()> makeWindow() {
    // The controller calls this while it is being constructed and becomes the owner. The pointer
    // kept here is therefore valid only as long as the controller, and it is null if the load gave
    // nothing, which the tests assert right after construction.
    return [this] {
      auto made = GtkControlWindow::load(Resources::folder(), "TDWPreferences");
      window = made.get();
      return made;
    };
  }

  template <class Widget>
  Widget& widget(const std::string& id) {
    // An unknown id and a widget of another class both end as null, so the failure names the id in
    // either case. The window must have been made before the first call.
    Widget* found = dynamic_cast<Widget*>(window->widget(id));
    EXPECT_NE(found, nullptr) << id;
    static Widget* none = nullptr;
    return found ? *found : *none;
  }

  XTestSession session;
  TempDir home;
  ScopedEnv home_{"HOME", home.path()};
  DefaultsStore defaults;
  Preferences preferences{defaults};
  OneScreen screens;
  // Not owned: set by makeWindow, or directly by the test that loads the window itself.
  GtkControlWindow* window = nullptr;
};

TEST_F(PreferencesWindowGtkTest, EveryControlIsInTheLayoutFilledFromTheStoreAndAnswersTheUser) {
  // The values go in before the window is made, because the first half of the test checks what
  // opening it fills in. 0.5 is exact in a float, so the slider can be compared without a
  // tolerance, and the command's quote is left open on purpose to bring up the message about it.
  defaults.setInteger(kHoursLookAheadValue, 36);
  defaults.setInteger(kLookaheadUnit, 3);
  defaults.setBool(kGoingLeft, false);
  defaults.setFloat(kAlphaValue, 0.5f);
  defaults.setColour(kFinishLineColour, Colour::rgb(0, 1, 0, 1));
  defaults.setInteger(kHowTimedEventsEnter, 0);
  defaults.setInteger(kTodoCycleTimeValue, 17);
  defaults.setInteger(kTodoLimitType, 2);
  defaults.setString(kCalendarApplicationCommand, "khal 'interactive");
  DataModel model(StoreLocation{StoreLocation::Layout::Vdir, shellStore(), home.file("contacts")},
                  &defaults, false);

  // The unnamed members left as {} are empty services; the model is passed so that the calendar
  // table has a calendar to list.
  PreferencesWindowController::Services services{defaults, preferences, screens, makeWindow(),
                                                 {},       &model,      {}};
  PreferencesWindowController controller(std::move(services));
  ASSERT_NE(window, nullptr);
  // An empty list means that no control the controller asked for lacks a widget in the layout; a
  // mismatch prints the ids.
  EXPECT_EQ(window->unboundControls(), std::vector<std::string>{});
  controller.window().showCentred();
  settle();
  EXPECT_NE(window->xid(), 0u);

  // Filled from the store; the calendar table lists the store's one calendar, selected.
  TableView* table = controller.window().tableView("calendarTable");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->numberOfRows(), 1);
  EXPECT_EQ(table->selectedRow(), 0);
  EXPECT_EQ(widget<Gtk::SpinButton>("hoursLookaheadTF").get_value_as_int(), 36);
  // The stored unit is the row of the popup: 3 shows as days here, and choosing row 4 below stores
  // 4.
  EXPECT_EQ(widget<Gtk::ComboBoxText>("lookaheadUnitsPopup").get_active_text(), "days");
  EXPECT_FALSE(widget<Gtk::ToggleButton>("goingLeftCB").get_active());
  EXPECT_TRUE(widget<Gtk::ToggleButton>("showDateCB").get_active());
  EXPECT_DOUBLE_EQ(widget<Gtk::Scale>("alphaSlider").get_value(), 0.5);
  Gdk::RGBA finish = widget<Gtk::ColorButton>("finishLineColourCW").get_rgba();
  EXPECT_EQ(finish.get_green(), 1.0);
  EXPECT_EQ(finish.get_red(), 0.0);
  EXPECT_TRUE(widget<Gtk::ColorButton>("exposeColourCW").get_use_alpha());
  EXPECT_TRUE(widget<Gtk::RadioButton>("howBuildEventsMatrix_0").get_active());
  EXPECT_EQ(widget<Gtk::Label>("todoCycleTimeTF").get_text(), "17");
  // The number at the end of a radio button's id is the value stored. Type 2 also enables the
  // look-ahead number, and switching to type 0 further down disables it again.
  EXPECT_TRUE(widget<Gtk::RadioButton>("todoLimitTypeRadioCluster_2").get_active());
  EXPECT_TRUE(widget<Gtk::SpinButton>("todoLimitLookaheadNumberTF").get_sensitive());
  EXPECT_FALSE(widget<Gtk::ColorButton>("todoPri1CW").get_sensitive());
  EXPECT_EQ(widget<Gtk::Entry>("calendarApplicationCommandTF").get_text(), "khal 'interactive");
  std::string message = widget<Gtk::Label>("calendarApplicationCommandTF_message").get_text();
  EXPECT_NE(message.find("not closed"), std::string::npos) << message;

  // The user's changes through the widgets.
  std::vector<long long> whats;
  // It has no members because only its address is used, as the identity under which the observer
  // is added and removed.
  struct Observer {
  } observer;
  // Collects the code each change announces, in order. A notification without a code would appear
  // as -1 and so break the exact comparison below.
  NotificationCenter::Global().addObserver(
      &observer, notifications::kDisplayUpdate,
      [&](const Notification& n) { whats.push_back(n.userInfo["What"].asInteger(-1)); });
  widget<Gtk::SpinButton>("hoursLookaheadTF").set_value(12);
  EXPECT_EQ(defaults.integerForKey(kHoursLookAheadValue), 12);
  widget<Gtk::ToggleButton>("goingLeftCB").set_active(true);
  EXPECT_TRUE(defaults.boolForKey(kGoingLeft));
  widget<Gtk::RadioButton>("howBuildEventsMatrix_1").set_active(true);
  EXPECT_EQ(defaults.integerForKey(kHowTimedEventsEnter), 1);
  widget<Gtk::ComboBoxText>("lookaheadUnitsPopup").set_active(4);
  EXPECT_EQ(defaults.integerForKey(kLookaheadUnit), 4);
  widget<Gtk::Scale>("alphaSlider").set_value(0.25);
  EXPECT_NEAR(defaults.floatForKey(kAlphaValue), 0.25, 1e-6);
  Gdk::RGBA pink;
  pink.set_rgba(1, 0.5, 0.5, 0.5);
  widget<Gtk::ColorButton>("finishLineColourCW").set_rgba(pink);
  // GtkColorButton emits color-set only for a choice made by the user, not for set_rgba, so the
  // signal is emitted by hand to stand for that choice.
  g_signal_emit_by_name(widget<Gtk::ColorButton>("finishLineColourCW").gobj(), "color-set");
  EXPECT_EQ(defaults.colourForKey(kFinishLineColour), Colour::rgb(1, 0.5, 0.5, 0.5));
  // The chooser's steps take effect live (held from the disk) and a cancel puts the colour back.
  std::size_t before = whats.size();
  widget<Gtk::ColorButton>("finishLineColourCW").clicked();
  settle();
  // The chooser is a toplevel of its own and has no id in the layout, so it is searched for among
  // GTK's windows. Hidden ones are passed over.
  GtkWidget* chooser = nullptr;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item; item = item->next)
    if (GTK_IS_COLOR_CHOOSER_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data)))
      chooser = GTK_WIDGET(item->data);
  g_list_free(toplevels);
  ASSERT_NE(chooser, nullptr);
  GdkRGBA blue{0, 0, 1, 0.75};
  // Setting the colour while the dialog is still open counts as a step: the store already has it,
  // but writing is deferred until the dialog is answered.
  gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(chooser), &blue);
  EXPECT_EQ(defaults.colourForKey(kFinishLineColour), Colour::rgb(0, 0, 1, 0.75));
  EXPECT_TRUE(defaults.defersWrites());
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
  settle();
  EXPECT_EQ(defaults.colourForKey(kFinishLineColour), Colour::rgb(1, 0.5, 0.5, 0.5));
  EXPECT_FALSE(defaults.defersWrites());
  // Each step and the cancel told the finish line colour's code.
  ASSERT_GE(whats.size(), before + 2);
  for (std::size_t i = before; i < whats.size(); ++i) EXPECT_EQ(whats[i], 10);
  whats.resize(before);
  widget<Gtk::RadioButton>("todoLimitTypeRadioCluster_0").set_active(true);
  EXPECT_FALSE(widget<Gtk::SpinButton>("todoLimitLookaheadNumberTF").get_sensitive());
  // One code per edit, in the order made: hours 2, direction 5, how events enter 17, unit 2, alpha
  // 8, colour 10, limit type 16. Switching a radio button toggles two buttons, yet it must
  // announce just once.
  EXPECT_EQ(whats, (std::vector<long long>{2, 5, 17, 2, 8, 10, 16}));
  // A value typed into a spin button is stored when the window closes with it focused.
  Gtk::SpinButton& limit = widget<Gtk::SpinButton>("hoursLookaheadTF");
  limit.grab_focus();
  // set_text changes the text but not the spin button's value, so 9 reaches the store only if
  // closing commits the focused field.
  limit.set_text("9");
  controller.window().close();
  EXPECT_EQ(defaults.integerForKey(kHoursLookAheadValue), 9);
  // The observer's lambda refers to locals of this test, so it must be removed before they go out
  // of scope.
  NotificationCenter::Global().removeObserver(&observer);
}

// The command fields' preview lines under the real widgets: shown at opening, following what is
// typed, the parts quoted as they are passed.
TEST_F(PreferencesWindowGtkTest, TheCommandFieldsPreviewWhatTheyRunAsTheUserTypes) {
  defaults.setString(kCalendarApplicationCommand, "gnome-calendar --uuid {uid}");
  PreferencesDelegate delegate;
  // A fixed next event replaces a model. Its file path contains a space, so the preview has
  // something to quote, while its uid and date need no quotes. No birthday is set, and the
  // contacts command stays empty.
  delegate.comingItems = [] {
    ComingItems coming;
    coming.event = ScriptRequest{"",
                                 "work",
                                 "event",
                                 "standup-1",
                                 "2027-01-04T09:30:00Z",
                                 "/home/ann/My Calendars/work/standup.ics"};
    coming.eventText = "\u201cStand-up\u201d (9:30 - January 4)";
    return coming;
  };
  PreferencesWindowController::Services services{
      defaults, preferences, screens, makeWindow(), std::move(delegate), nullptr, {}};
  PreferencesWindowController controller(std::move(services));
  ASSERT_NE(window, nullptr);
  controller.window().showCentred();
  widget<Gtk::Notebook>("tabs").set_current_page(5);
  settle();
  Gtk::Label& calendar = widget<Gtk::Label>("calendarApplicationCommandTFPreview");
  Gtk::Label& contacts = widget<Gtk::Label>("contactsApplicationCommandTFPreview");
  EXPECT_TRUE(calendar.get_visible());
  // {uid} becomes standup-1, and the placeholder list stays as the first line whatever the command
  // is.
  EXPECT_EQ(calendar.get_text(),
            "Placeholders: {uid} {calendar} {kind} {date} {file}\n"
            "For the next event, \u201cStand-up\u201d (9:30 - January 4), it runs: "
            "gnome-calendar --uuid standup-1");
  EXPECT_EQ(contacts.get_text(),
            "Placeholders: {uid} {file} {name}\n"
            "Empty: a double click on a birthday starts the default contacts program.");

  Gtk::Entry& entry = widget<Gtk::Entry>("calendarApplicationCommandTF");
  entry.grab_focus();
  // Changing the text is enough to renew the preview. The path comes out as one quoted word, in
  // the order the placeholders were typed, and the store still has the old command afterwards.
  entry.set_text("gnome-calendar --uuid {uid} {file} {date}");
  settle();
  EXPECT_EQ(calendar.get_text(),
            "Placeholders: {uid} {calendar} {kind} {date} {file}\n"
            "For the next event, \u201cStand-up\u201d (9:30 - January 4), it runs: "
            "gnome-calendar --uuid standup-1 '/home/ann/My Calendars/work/standup.ics' "
            "2027-01-04T09:30:00Z");
  EXPECT_EQ(defaults.stringForKey(kCalendarApplicationCommand), "gnome-calendar --uuid {uid}")
      << "typing shows; only a commit stores";
  screenshot("preferences-command-preview");
  // A placeholder inside a quoted shell script counts as a problem: the preview gives no command
  // line and the message label explains why.
  entry.set_text("sh -c 'gnome-calendar {uid}'");
  settle();
  EXPECT_EQ(calendar.get_text(),
            "Placeholders: {uid} {calendar} {kind} {date} {file}\n"
            "Nothing runs while the command has the problem shown above.");
  EXPECT_FALSE(widget<Gtk::Label>("calendarApplicationCommandTF_message").get_text().empty());
  controller.window().close();
}

// The note about the desktop view without a compositing manager, on the display's own answer
// (GDK follows the owner of the _NET_WM_CM_S0 selection): shown while none runs, gone while
// xcompmgr runs, back when it stops.
TEST_F(PreferencesWindowGtkTest, TheCompositorNoteFollowsACompositingManagerStartingAndStopping) {
  // Serves as the window's screens and is also asked directly below, so the note and the display's
  // answer can be compared.
  GtkWindowService display(defaults);
  PreferencesWindowController::Services services{defaults, preferences, display, makeWindow(),
                                                 {},       nullptr,     {}};
  PreferencesWindowController controller(std::move(services));
  ASSERT_NE(window, nullptr);
  controller.window().showCentred();
  widget<Gtk::Notebook>("tabs").set_current_page(1);
  settle();
  Gtk::Label& note = widget<Gtk::Label>("desktopCompositorNote");
  // Fatal, because with a compositor already running neither the start nor the stop could be
  // observed.
  ASSERT_FALSE(display.isComposited()) << "openbox alone composites nothing";
  EXPECT_TRUE(note.get_visible());
  EXPECT_NE(note.get_text().find("tidewell --window-mode 0"), std::string::npos) << note.get_text();
  screenshot("preferences-no-compositor");

  auto compositor =
      std::make_unique<ChildProcess>(std::vector<std::string>{"xcompmgr"},
                                     ChildProcess::Environment{{"DISPLAY", session.displayName()}});
  ASSERT_TRUE(compositor->started()) << "xcompmgr (scripts/setup test installs it)";
  // GDK learns that the selection changed hands only by handling X events, so each poll has to
  // settle before it looks at the condition.
  auto settled = [this](const std::function<bool()>& condition) {
    return waitUntil(
        [&] {
          settle();
          return condition();
        },
        10);
  };
  EXPECT_TRUE(settled([&] { return !note.get_visible(); }))
      << "xcompmgr runs: " << (compositor->running() ? "yes" : "no, it ended");
  EXPECT_TRUE(display.isComposited());
  screenshot("preferences-with-compositor");
  // Ending the process gives up the selection, and that alone must bring the note back; nothing
  // tells the window directly.
  compositor->terminate();
  EXPECT_TRUE(settled([&] { return note.get_visible(); }));
  EXPECT_FALSE(display.isComposited());
  controller.window().close();
}

// Escape and Ctrl+W close the window, keeping what was being typed in a field; other keys and
// other modifiers do not.
TEST_F(PreferencesWindowGtkTest, EscapeAndControlWCloseTheWindowKeepingATypedValue) {
  // Without a controller, the close handler and the activate handler set below are the test's own,
  // so the commit and the close can be observed separately.
  auto made = GtkControlWindow::load(Resources::folder(), "TDWPreferences");
  ASSERT_NE(made, nullptr);
  window = made.get();
  int closed = 0;
  window->setCloseHandler([&] { ++closed; });
  std::string committed;
  auto& entry = widget<Gtk::Entry>("calendarApplicationCommandTF");
  // Activation is how the entry commits, so the text recorded here shows that closing committed
  // the field.
  entry.signal_activate().connect([&] { committed = entry.get_text(); });
  auto* toplevel = dynamic_cast<Gtk::Window*>(window->widget("TDWPreferences"));
  ASSERT_NE(toplevel, nullptr);

  auto press = [&](guint keyval, guint state) {
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    // gdk_event_free releases the event's window, so the event needs a reference of its own;
    // without it the toplevel's GDK window would lose one at every press.
    event->key.window =
        GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(toplevel->gobj()))));
    event->key.keyval = keyval;
    event->key.state = state;
    event->key.send_event = TRUE;
    // The event is handed straight to the toplevel, so the test does not depend on the window
    // manager giving it the keyboard.
    gtk_widget_event(GTK_WIDGET(toplevel->gobj()), event);
    gdk_event_free(event);
    settle();
  };
  struct Case {
    guint keyval;
    guint state;
    bool closes;
  };
  // The first three must leave the window open: a plain letter, Escape with Shift, and w without
  // Control.
  const Case cases[] = {{GDK_KEY_a, 0, false},
                        {GDK_KEY_Escape, GDK_SHIFT_MASK, false},
                        {GDK_KEY_w, 0, false},
                        {GDK_KEY_Escape, 0, true},
                        {GDK_KEY_w, GDK_CONTROL_MASK, true}};
  for (const Case& c : cases) {
    // Closing only hides the window, so the same one is shown again for each case.
    window->showCentred();
    settle();
    entry.grab_focus();
    // The key value makes the text differ between keys: Escape gives "khal interactive 65307". The
    // records are cleared after this, so only the key press can fill them.
    entry.set_text("khal interactive " + std::to_string(c.keyval));
    committed.clear();
    closed = 0;
    press(c.keyval, c.state);
    EXPECT_EQ(toplevel->get_visible(), !c.closes) << c.keyval << " " << c.state;
    EXPECT_EQ(closed, c.closes ? 1 : 0) << c.keyval;
    if (c.closes) {
      EXPECT_EQ(committed, "khal interactive " + std::to_string(c.keyval));
    }
  }
  window = nullptr;
}

// The first widget of the type below the widget.
template <class Widget>
Widget* findBelow(Gtk::Widget& widget) {
  // The widget itself is tried first, then its children depth first, so the id may name either the
  // table or a container around it. Null means there is none.
  if (auto* found = dynamic_cast<Widget*>(&widget)) return found;
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
    for (Gtk::Widget* child : container->get_children())
      if (Widget* found = findBelow<Widget>(*child)) return found;
  return nullptr;
}

// Rounds to the nearest step, so 0.6 becomes 153 and 0.5 becomes 128. Alpha is always 255, as the
// comparison is with opaque pixels.
Rgba rgbaOf(const Colour& c) {
  return {int(std::lround(c.red * 255)), int(std::lround(c.green * 255)),
          int(std::lround(c.blue * 255)), 255};
}

// The visible colour chooser, if one is open.
GtkWidget* openColourChooser() {
  GtkWidget* chooser = nullptr;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item; item = item->next)
    if (GTK_IS_COLOR_CHOOSER_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data)))
      chooser = GTK_WIDGET(item->data);
  // Only the list belongs to the caller; the windows in it are not referenced, so they are not
  // released.
  g_list_free(toplevels);
  return chooser;
}

// The calendar table's swatches under the real window: a click on row 2's swatch opens the
// colour chooser for that calendar, the colour chosen is kept for it alone and its cells in the
// timeline take the colour; Space on the focused row opens the chooser for that row; a screen
// reader reads each swatch as "Colour of <calendar>".
TEST_F(PreferencesWindowGtkTest, EachCalendarRowsSwatchOpensTheColourChooserForThatCalendar) {
  const double now = 1798185600;  // 2026-12-25 08:00 UTC
  FixedClock clock(now);
  ScopedClock scoped(clock);
  ScopedEnv tz{"TZ", "UTC"};
  // The default time zone is kept between uses, so it must be reset after TZ changes for UTC to
  // take effect.
  TimeZone::resetDefault();
  usePinnedFonts();
  TestStore store;
  const std::vector<std::pair<std::string, std::string>> calendars = {
      {"club", "#C02010"}, {"home", "#1020C0"}, {"work", "#E0A000"}};
  for (const auto& [name, colour] : calendars) {
    // Each event runs from 08:30 to 09:30, half an hour after the fixed time. Its title begins
    // with the calendar's name, which is how the drawn cells are matched to calendars at the end.
    store.event(name + ".ics", name + " meeting", now + 1800, now + 5400, name);
    // The calendar's own colour is read from a file in its folder, so it must be written before
    // the model reads the store.
    std::FILE* file = std::fopen((store.path() + "/" + name + "/color").c_str(), "w");
    std::fputs((colour + "\n").c_str(), file);
    std::fclose(file);
  }
  defaults.setFloat(kAlphaValue, 1);  // cells opaque: their pixels are their colours
  DataModel model(store.location(), &defaults, false);
  model.updateCalendars();
  PreferencesWindowController::Services services{defaults, preferences, screens, makeWindow(),
                                                 {},       &model,      {}};
  PreferencesWindowController controller(std::move(services));
  ASSERT_NE(window, nullptr);
  CalendarTableController& table = *controller.calendarTable();
  ASSERT_EQ(table.calendars().size(), 3u);
  controller.window().showCentred();
  widget<Gtk::Notebook>("tabs").set_current_page(4);  // Calendars
  settle();
  auto* tree = findBelow<Gtk::TreeView>(*window->widget("calendarTable"));
  ASSERT_NE(tree, nullptr);
  Gtk::TreeViewColumn* swatches = tree->get_column(0);
  ASSERT_NE(swatches, nullptr);
  // The cell area is relative to the tree's bin window, so that window's origin is added. With an
  // origin of 100,200 and a 24 by 24 cell at 0,48, the centre is 112,260.
  auto screenPointOf = [&](int row) {
    Gdk::Rectangle cell;
    tree->get_cell_area(Gtk::TreeModel::Path(std::to_string(row)), *swatches, cell);
    int x = 0, y = 0;
    tree->get_bin_window()->get_origin(x, y);
    return std::pair{x + cell.get_x() + cell.get_width() / 2,
                     y + cell.get_y() + cell.get_height() / 2};
  };
  // Returns null if no chooser appears in time, so callers assert on the result.
  auto waitForChooser = [&] {
    waitUntil(
        [] {
          settle();
          return openColourChooser() != nullptr;
        },
        10);
    return openColourChooser();
  };
  // The window placed by the window manager and active (it takes the keys), the table drawn
  // where it stays: the pointer then hits what the rows show.
  auto* toplevel = dynamic_cast<Gtk::Window*>(window->widget("TDWPreferences"));
  ASSERT_NE(toplevel, nullptr);
  // No cell lies at this start value, so the first reading never counts as still: two equal
  // readings in a row are needed, both with the tree mapped and the window active.
  std::pair<int, int> last{-1, -1};
  EXPECT_TRUE(waitUntil(
      [&] {
        settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        if (!tree->get_mapped() || !toplevel->is_active()) return false;
        const auto now = screenPointOf(2);
        const bool still = now == last;
        last = now;
        return still;
      },
      10));
  // The colour kept for a calendar, looked up by its key. Its kind is None when nothing was kept.
  auto record = [&](const std::string& key) {
    return defaults.dictionaryForKey("pData10")[key]["colour"];
  };

  // A screen reader reads every swatch by its calendar's name.
  AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(tree->gobj()));
  ASSERT_TRUE(ATK_IS_TABLE(accessible));
  for (int row = 0; row < 3; ++row) {
    // atk_table_ref_at returns a new reference, released at the end of each round.
    AtkObject* cell = atk_table_ref_at(ATK_TABLE(accessible), row, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(std::string(atk_object_get_name(cell) ? atk_object_get_name(cell) : ""),
              "Colour of " + table.calendarAtIndex(row)->description());
    g_object_unref(cell);
  }
  screenshot("calendar-table-swatches");

  // A click on row 2's swatch: the chooser opens for that calendar.
  X11Probe probe(session.display());
  // A real pointer click at the spot measured now. It must select the row as well as open the
  // chooser, as the checks below expect.
  const auto [x, y] = screenPointOf(2);
  probe.click(x, y);
  GtkWidget* chooser = waitForChooser();
  ASSERT_NE(chooser, nullptr);
  const std::string key = table.calendarAtIndex(2)->key();
  EXPECT_EQ(std::string(gtk_window_get_title(GTK_WINDOW(chooser))),
            "Colour of " + table.calendarAtIndex(2)->description());
  EXPECT_EQ(table.selectedCalendarKey(), key);
  EXPECT_EQ(controller.window().tableView("calendarTable")->selectedRow(), 2);
  screenshot("calendar-table-chooser");
  GdkRGBA green{0.2, 0.6, 0.2, 1};
  gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(chooser), &green);
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_OK);
  settle();
  EXPECT_EQ(openColourChooser(), nullptr);
  // Asserted before the colour is read, since there is nothing to unarchive without a record.
  ASSERT_NE(record(key).kind(), PlistValue::Kind::None);
  EXPECT_EQ(Colour::unarchive(record(key).asString()), Colour::rgb(0.2, 0.6, 0.2));
  for (int row : {0, 1})
    EXPECT_EQ(record(table.calendarAtIndex(row)->key()).kind(), PlistValue::Kind::None) << row;

  // Space on the focused row (the cursor moved up to row 0 with the keyboard) opens it for that
  // row; a cancel keeps nothing.
  auto key_ = [&](const char* name) {
    probe.pressKey(name);
    for (int i = 0; i < 10; ++i) {
      settle();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  // Keys go to the active window, and the window manager needs time to hand that back after a
  // chooser closes.
  auto waitActive = [&] {
    return waitUntil(
        [&] {
          settle();
          return toplevel->is_active();
        },
        10);
  };
  EXPECT_TRUE(waitActive());
  ASSERT_TRUE(tree->has_focus());
  // The click left the cursor on row 2, so two steps up reach row 0.
  key_("Up");
  key_("Up");
  key_("space");
  chooser = waitForChooser();
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(std::string(gtk_window_get_title(GTK_WINDOW(chooser))),
            "Colour of " + table.calendarAtIndex(0)->description());
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
  settle();
  EXPECT_EQ(record(table.calendarAtIndex(0)->key()).kind(), PlistValue::Kind::None);
  // Enter on the row below does the same for that row (once the window has the keys again).
  EXPECT_TRUE(waitActive());
  key_("Down");
  key_("Return");
  chooser = waitForChooser();
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(std::string(gtk_window_get_title(GTK_WINDOW(chooser))),
            "Colour of " + table.calendarAtIndex(1)->description());
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
  settle();
  EXPECT_EQ(record(table.calendarAtIndex(1)->key()).kind(), PlistValue::Kind::None);
  EXPECT_EQ(Colour::unarchive(record(key).asString()), Colour::rgb(0.2, 0.6, 0.2));

  // The store read again (as the window's update asks): that calendar's cell is drawn in the
  // theme of the colour chosen, the others in their stores' colours.
  model.updateCalendars();
  RenderOptions options;
  TimelineFrame frame(model, preferences, options, "DejaVu Sans", false);
  auto& view = dynamic_cast<TimelineView&>(frame.view());
  const Rect bounds = view.bounds();
  auto image = CairoImage::create({bounds.width, bounds.height});
  ASSERT_TRUE(image);
  view.drawRect(image->context(), bounds);
  int cells = 0;
  for (const auto& cell : view.displayEvents()) {
    // Cells that are not drawn have no pixels to check. The count at the end makes sure that none
    // of the three was skipped this way.
    if (cell->hidden() || cell->offScreen()) continue;
    // The part before the first space: "work meeting" gives work, which is also that calendar's
    // key.
    const std::string name = cell->summary().substr(0, cell->summary().find(' '));
    SCOPED_TRACE(name);
    std::string colourText;
    for (const auto& [calendar, colour] : calendars)
      if (calendar == name) colourText = colour;
    // The expected border is derived by the same colour class from the chosen green for row 2's
    // calendar, and from the colour file's text for the others.
    const Colour border =
        CalendarColours(name == key ? Colour::rgb(0.2, 0.6, 0.2).hexRGB() : colourText, name)
            .borderColour();
    const Rect b = cell->bounds();
    // Samples two pixels in from the left edge at half height, where the border colour is
    // expected, with a tolerance of 3 for rounding.
    EXPECT_TRUE(near(at(*image, b.x + 2, b.y + b.height / 2), rgbaOf(border), 3));
    ++cells;
  }
  EXPECT_EQ(cells, 3);
  TimeZone::resetDefault();
}

}  // namespace
}  // namespace tw::test
