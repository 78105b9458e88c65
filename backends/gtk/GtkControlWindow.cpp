/*
 * Loads a window from a GtkBuilder layout and ties its widgets to toolkit-neutral controls by
 * name. Each control passed to the binder is matched with a widget, and two paths are then set up:
 * the control's change handler redraws the widget, and the widget's signals call the control's
 * user methods. A shared counter mutes the second path while the first runs, so a redraw is not
 * taken for input. The closures hold plain pointers to the window's state, widgets and controls,
 * which is why the handlers are cleared before the widgets are deleted.
 */
#include "backends/gtk/GtkControlWindow.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/builder.h>
#include <gtkmm/button.h>
#include <gtkmm/colorbutton.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>
#include <gtkmm/filechooserbutton.h>
#include <gtkmm/filechoosernative.h>
#include <gtkmm/label.h>
#include <gtkmm/messagedialog.h>
#include <gtkmm/radiobutton.h>
#include <gtkmm/scale.h>
#include <gtkmm/spinbutton.h>
#include <gtkmm/window.h>
// After gtkmm: Xlib's macros clash with its names.
#include <gdk/gdkx.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "backends/gtk/GtkAlertPanel.h"
#include "backends/gtk/GtkTableView.h"
#include "base/FileSystem.h"
#include "base/Log.h"
#include "base/StringTables.h"

namespace tw {
namespace {

// The channels pass unscaled in both directions; Gdk::RGBA counts them from 0 to 1.
Gdk::RGBA rgbaOf(const Colour& colour) {
  Gdk::RGBA rgba;
  rgba.set_rgba(colour.red, colour.green, colour.blue, colour.alpha);
  return rgba;
}

Colour colourOf(const Gdk::RGBA& rgba) {
  return Colour::rgb(rgba.get_red(), rgba.get_green(), rgba.get_blue(), rgba.get_alpha());
}

}  // namespace

// Signal closures and the binder keep this object's address, so it lives on the heap and only the
// pointer to it moves.
struct GtkControlWindow::Impl {
  Glib::RefPtr<Gtk::Builder> builder;
  Gtk::Window* window = nullptr;
  ControlSet controls;
  // The transparent comparison lets tableView() look up a string_view without building a string.
  std::map<std::string, std::unique_ptr<GtkTableView>, std::less<>> tables;
  std::unique_ptr<GtkAlertPanel> alerts;
  std::function<void()> closeHandler;
  // Set while the program moves a widget: its signals are then no act of the user's.
  int updating = 0;
  // Names for which the layout has a widget; unboundControls() lists the controls left out.
  std::set<std::string> bound;
  // A colour well whose chooser is open: steps in the chooser reach the control live, and a
  // cancelled choice puts the colour back.
  struct LiveColour {
    Impl* impl;
    ColourWell* control;
    Colour original;
  };
  // Held by pointer because signal handlers keep each entry's address while the vector grows.
  std::vector<std::unique_ptr<LiveColour>> liveColours;
  // The open path choosers (each goes when answered).
  std::vector<Glib::RefPtr<Gtk::FileChooserNative>> choosers;

  // The tables go first, as their widgets are packed in the window's boxes. A top-level window
  // from a builder is not freed with the builder, so it is deleted here.
  ~Impl() {
    tables.clear();
    delete window;
  }

  // Returns null for an id that is absent or belongs to another widget type. The binders rely on
  // this to try one type after another, and asking GTK's C function directly keeps such misses out
  // of the log, where Gtk::Builder::get_widget would report them.
  template <class Widget>
  Widget* find(const std::string& id) {
    GObject* object = gtk_builder_get_object(builder->gobj(), id.c_str());
    if (!object || !GTK_IS_WIDGET(object)) return nullptr;
    return dynamic_cast<Widget*>(Glib::wrap(GTK_WIDGET(object)));
  }

  // Mutes the widgets' signals for the length of a scope. It counts instead of setting a flag, so
  // when one refresh runs inside another the end of the inner one leaves the count at 1 and the
  // outer one still muted.
  struct Quiet {
    explicit Quiet(Impl& impl) : impl(impl) { ++impl.updating; }
    ~Quiet() { --impl.updating; }
    Impl& impl;
  };

  void common(Gtk::Widget& widget, const Control& control) {
    widget.set_sensitive(control.isEnabled());
    widget.set_tooltip_text(control.toolTip());
  }

  // Shows every label and button text through the default string table.
  void localizeTexts() {
    // The text written in the layout is the lookup key, so this has to run before any binding puts
    // values into labels. The list is the caller's to free, the objects in it are not.
    GSList* objects = gtk_builder_get_objects(builder->gobj());
    for (GSList* item = objects; item; item = item->next) {
      GObject* object = G_OBJECT(item->data);
      // Setting a label's text this way also turns off its markup and mnemonic underline.
      if (GTK_IS_LABEL(object)) {
        const char* text = gtk_label_get_text(GTK_LABEL(object));
        if (text && *text) gtk_label_set_text(GTK_LABEL(object), localizedString(text).c_str());
      } else if (GTK_IS_BUTTON(object) && !GTK_IS_COLOR_BUTTON(object)) {
        const char* text = gtk_button_get_label(GTK_BUTTON(object));
        if (text && *text) gtk_button_set_label(GTK_BUTTON(object), localizedString(text).c_str());
      }
    }
    g_slist_free(objects);
    window->set_title(localizedString(window->get_title().raw()));
  }

  void bind(const std::string& name, Control& control);
  void bindButton(const std::string& name, Button& control);
  void bindCheckBox(const std::string& name, CheckBox& control);
  void bindRadioGroup(const std::string& name, RadioGroup& control);
  void bindPopUp(const std::string& name, PopUpButton& control);
  void bindSlider(const std::string& name, Slider& control);
  void bindNumber(const std::string& name, NumberField& control);
  void bindText(const std::string& name, TextField& control);
  void bindColour(const std::string& name, ColourWell& control);
};

void GtkControlWindow::Impl::bind(const std::string& name, Control& control) {
  // A radio group has no widget under its own name, only buttons named with a tag, such as
  // "name_0" and "name_1"; those ids count as well.
  if (find<Gtk::Widget>(name) || find<Gtk::Widget>(name + "_0") || find<Gtk::Widget>(name + "_1"))
    bound.insert(name);
  if (auto* c = dynamic_cast<Button*>(&control)) return bindButton(name, *c);
  if (auto* c = dynamic_cast<CheckBox*>(&control)) return bindCheckBox(name, *c);
  if (auto* c = dynamic_cast<RadioGroup*>(&control)) return bindRadioGroup(name, *c);
  if (auto* c = dynamic_cast<PopUpButton*>(&control)) return bindPopUp(name, *c);
  if (auto* c = dynamic_cast<Slider*>(&control)) return bindSlider(name, *c);
  if (auto* c = dynamic_cast<NumberField*>(&control)) return bindNumber(name, *c);
  if (auto* c = dynamic_cast<TextField*>(&control)) return bindText(name, *c);
  if (auto* c = dynamic_cast<ColourWell*>(&control)) return bindColour(name, *c);
}

void GtkControlWindow::Impl::bindButton(const std::string& name, Button& control) {
  auto* widget = find<Gtk::Button>(name);
  if (!widget) return;
  // The same shape serves the other binders: one closure copies the control's state to the widget,
  // runs once now and again at each change. This one needs no muting, since sensitivity and
  // tooltip do not emit a click.
  auto apply = [this, widget, &control] { common(*widget, control); };
  control.setChangeHandler(apply);
  apply();
  widget->signal_clicked().connect([&control] { control.userPress(); });
}

void GtkControlWindow::Impl::bindCheckBox(const std::string& name, CheckBox& control) {
  auto* widget = find<Gtk::ToggleButton>(name);
  if (!widget) return;
  auto apply = [this, widget, &control] {
    // set_active() emits "toggled" just as a click does; unmuted, a change by the program would
    // return to the control as the user's.
    Quiet quiet(*this);
    widget->set_active(control.state());
    common(*widget, control);
  };
  control.setChangeHandler(apply);
  apply();
  widget->signal_toggled().connect([this, widget, &control, apply] {
    if (updating) return;
    control.userSetState(widget->get_active());
    // Redraws from the control, so the box shows the state the control holds after the click, even
    // if that is not the one clicked.
    apply();
  });
}

// The refresher looks up the buttons anew on each run, because the group's tags may change after
// binding. The set of connected tags, shared by all runs, keeps a button from getting a second
// handler.
void GtkControlWindow::Impl::bindRadioGroup(const std::string& name, RadioGroup& control) {
  auto connected = std::make_shared<std::set<int>>();
  // The control's change handler owns the refresher; the closures hold it weakly.
  auto apply = std::make_shared<std::function<void()>>();
  // A strong pointer here would make the function hold itself through its own closures, and it
  // would never be freed.
  std::weak_ptr<std::function<void()>> again = apply;
  *apply = [this, name, &control, connected, again] {
    Quiet quiet(*this);
    for (int tag : control.tags()) {
      auto* cell = find<Gtk::RadioButton>(name + "_" + std::to_string(tag));
      if (!cell) continue;
      // True only at a tag's first appearance: if tags 0 and 1 become 0, 1 and 2, the next run
      // connects just the button for 2.
      if (connected->insert(tag).second) {
        cell->signal_toggled().connect([this, cell, tag, &control, again] {
          // One click toggles two buttons, the one left and the one taken; only the one now active
          // reports a choice.
          if (updating || !cell->get_active()) return;
          control.userSelectTag(tag);
          if (auto refresh = again.lock()) (*refresh)();
        });
      }
      if (tag == control.selectedTag()) cell->set_active(true);
      common(*cell, control);
    }
  };
  control.setChangeHandler([apply] { (*apply)(); });
  (*apply)();
}

void GtkControlWindow::Impl::bindPopUp(const std::string& name, PopUpButton& control) {
  auto* widget = find<Gtk::ComboBoxText>(name);
  if (!widget) return;
  // Shared because the closure is copied into both the change handler and the signal handler, and
  // both copies must know which titles the list shows now.
  auto shown = std::make_shared<std::vector<std::string>>();
  auto apply = [this, widget, &control, shown] {
    Quiet quiet(*this);
    // The rows are rebuilt only when the titles differ; a mere change of selection leaves the list
    // as it is.
    if (*shown != control.itemTitles()) {
      widget->remove_all();
      for (const std::string& title : control.itemTitles()) widget->append(title);
      *shown = control.itemTitles();
    }
    if (control.indexOfSelectedItem() < 0)
      widget->unset_active();
    else
      widget->set_active(control.indexOfSelectedItem());
    common(*widget, control);
  };
  control.setChangeHandler(apply);
  apply();
  widget->signal_changed().connect([this, widget, &control, apply] {
    if (updating) return;
    control.userSelectItem(widget->get_active_row_number());
    apply();
  });
}

void GtkControlWindow::Impl::bindSlider(const std::string& name, Slider& control) {
  auto* widget = find<Gtk::Scale>(name);
  if (!widget) return;
  auto apply = [this, widget, &control] {
    Quiet quiet(*this);
    double span = control.maxValue() - control.minValue();
    // An empty or reversed range is widened to one unit: with minimum and maximum both 5, the
    // scale runs from 5 to 6.
    widget->set_range(control.minValue(), control.maxValue() > control.minValue()
                                              ? control.maxValue()
                                              : control.minValue() + 1);
    // A range of 0 to 1 steps by 0.01, pages by 0.1 and shows two decimals; one of 0 to 100 steps
    // by 1, pages by 5 and shows none.
    widget->set_increments(span <= 1 ? 0.01 : 1, span <= 1 ? 0.1 : 5);
    widget->set_digits(span <= 1 ? 2 : 0);
    // Comes after the range, because the scale clamps a value to the range in force.
    widget->set_value(control.doubleValue());
    common(*widget, control);
  };
  control.setChangeHandler(apply);
  apply();
  // True while a mouse button is held on the scale. Value changes in that time are drags, ended by
  // userRelease(); changes by keyboard or wheel are set at once.
  auto pressed = std::make_shared<bool>(false);
  widget->signal_button_press_event().connect(
      [pressed](GdkEventButton*) {
        *pressed = true;
        // Connected ahead of the scale's own handler, so the jump caused by the press itself
        // already counts as a drag; false lets the scale handle the event too.
        return false;
      },
      false);
  widget->signal_button_release_event().connect(
      [this, pressed, &control](GdkEventButton*) {
        if (*pressed && !updating) control.userRelease();
        *pressed = false;
        return false;
      },
      false);
  widget->signal_value_changed().connect([this, widget, pressed, &control] {
    if (updating) return;
    if (*pressed)
      control.userDrag(widget->get_value());
    else
      control.userSetValue(widget->get_value());
  });
}

void GtkControlWindow::Impl::bindNumber(const std::string& name, NumberField& control) {
  // In a layout a label shows the number read-only, while a spin button lets it be edited.
  if (auto* label = find<Gtk::Label>(name)) {
    auto apply = [this, label, &control] {
      label->set_text(control.isEmpty() ? "" : std::to_string(control.integerValue()));
      common(*label, control);
    };
    control.setChangeHandler(apply);
    apply();
    return;
  }
  auto* widget = find<Gtk::SpinButton>(name);
  if (!widget) return;
  auto apply = [this, widget, &control] {
    Quiet quiet(*this);
    widget->set_digits(0);
    widget->set_increments(1, 10);
    // The range precedes the value, which would otherwise be clamped to the old limits.
    widget->set_range(static_cast<double>(control.minValue()),
                      static_cast<double>(control.maxValue()));
    widget->set_value(static_cast<double>(control.integerValue()));
    widget->set_editable(control.isEditable());
    common(*widget, control);
    // Stays last, since the calls above may write a number into the text.
    if (control.isEmpty()) widget->set_text("");
  };
  // A field with no number shows no text, whatever value the button holds.
  widget->signal_output().connect(
      [widget, &control] {
        // False lets the spin button format its value as usual; true tells it that the text is
        // already written.
        if (!control.isEmpty()) return false;
        widget->set_text("");
        return true;
      },
      false);
  control.setChangeHandler(apply);
  apply();
  // The spin button takes typed text when it is left, on Enter and by its arrows; text that is
  // no number is put back to the value it had.
  widget->signal_value_changed().connect([this, widget, &control, apply] {
    if (updating) return;
    // The redraw that follows shows the number the control holds after the commit, which need not
    // be the one typed.
    control.userCommit(widget->get_value_as_int());
    apply();
  });
}

// The widget type in the layout decides how the text behaves: a label only shows it, a file
// chooser button commits a chosen path, and an entry reports each edit and then a commit. They are
// tried in that order.
void GtkControlWindow::Impl::bindText(const std::string& name, TextField& control) {
  if (auto* label = find<Gtk::Label>(name)) {
    // A text shown, not edited.
    auto apply = [this, label, &control] {
      label->set_text(localizedString(control.stringValue()));
      // An empty label is hidden so that it takes no room in the layout.
      label->set_visible(!control.stringValue().empty());
      common(*label, control);
    };
    control.setChangeHandler(apply);
    apply();
    return;
  }
  if (auto* chooser = find<Gtk::FileChooserButton>(name)) {
    // A chooser shows only a folder's own name: its message line below it can say more.
    auto* message = find<Gtk::Label>(name + "_message");
    auto apply = [this, chooser, message, &control] {
      Quiet quiet(*this);
      // The chooser reports full paths, so a stored "~/..." has to be expanded before the two are
      // compared. An empty value leaves the chooser's selection as it was.
      std::string path = FileSystem::expandTilde(control.stringValue());
      if (!path.empty() && chooser->get_filename() != path) chooser->set_filename(path);
      if (message) message->set_text(control.message());
      common(*chooser, control);
    };
    control.setChangeHandler(apply);
    apply();
    chooser->signal_file_set().connect([this, chooser, &control] {
      if (updating) return;
      control.userCommit(chooser->get_filename());
    });
    return;
  }
  auto* entry = find<Gtk::Entry>(name);
  if (!entry) return;
  auto* message = find<Gtk::Label>(name + "_message");
  auto apply = [this, entry, message, &control] {
    Quiet quiet(*this);
    // Setting the text moves the cursor, so a refresh during typing must leave equal text alone.
    if (entry->get_text() != control.stringValue()) entry->set_text(control.stringValue());
    if (message) {
      message->set_text(control.message());
      message->get_style_context()->add_class("error");
    }
    // The icon marks a message even where the layout has no label to show it.
    entry->set_icon_from_icon_name(control.message().empty() ? "" : "dialog-warning-symbolic",
                                   Gtk::ENTRY_ICON_SECONDARY);
    common(*entry, control);
  };
  control.setChangeHandler(apply);
  apply();
  // Each keystroke is an edit; Enter and leaving the field are commits.
  entry->signal_changed().connect([this, entry, &control] {
    if (updating) return;
    control.userEdit(entry->get_text());
  });
  entry->signal_activate().connect([this, entry, &control] {
    if (!updating) control.userCommit(entry->get_text());
  });
  // Pressing Enter and then leaving the field commits the same text twice, so a commit must bear
  // repeating. False lets the entry do its own work on losing the focus.
  entry->signal_focus_out_event().connect(
      [this, entry, &control](GdkEventFocus*) {
        if (!updating) control.userCommit(entry->get_text());
        return false;
      },
      false);
}

void GtkControlWindow::Impl::bindColour(const std::string& name, ColourWell& control) {
  auto* widget = find<Gtk::ColorButton>(name);
  if (!widget) return;
  widget->set_use_alpha(true);
  auto apply = [this, widget, &control] {
    Quiet quiet(*this);
    widget->set_rgba(rgbaOf(control.colour()));
    if (!control.chooserTitle().empty()) widget->set_title(control.chooserTitle());
    common(*widget, control);
  };
  control.setChangeHandler(apply);
  // Opened from elsewhere (a table row's swatch) as a click on the button opens it.
  control.setOpenHandler([widget] { widget->clicked(); });
  apply();
  widget->signal_color_set().connect([this, widget, &control] {
    if (updating) return;
    // The second argument is true for a passing step in an open chooser and false for a settled
    // choice.
    control.userPick(colourOf(widget->get_rgba()), false);
  });
  // The original colour is left blank here and filled in at each opening.
  liveColours.push_back(std::make_unique<LiveColour>(LiveColour{this, &control, {}}));
  LiveColour* live = liveColours.back().get();
  // The button's own handler has opened its chooser by now: follow that chooser's steps.
  widget->signal_clicked().connect([this, live] {
    // Taken before any step arrives, so that a cancelled choice can return to it.
    live->original = live->control->colour();
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
      GtkWindow* dialog = GTK_WINDOW(item->data);
      // Picks out the visible colour chooser that belongs to this window and is not followed yet.
      // The button keeps its dialog between openings, so without the mark a second opening would
      // connect the handlers again and report each step twice.
      if (!GTK_IS_COLOR_CHOOSER_DIALOG(dialog) ||
          gtk_window_get_transient_for(dialog) != window->gobj() ||
          !gtk_widget_get_visible(GTK_WIDGET(dialog)) ||
          g_object_get_data(G_OBJECT(dialog), "tidewell-live-colour"))
        continue;
      g_object_set_data(G_OBJECT(dialog), "tidewell-live-colour", live);
      g_signal_connect(
          dialog, "notify::rgba", G_CALLBACK(+[](GObject* chooser, GParamSpec*, gpointer data) {
            auto* live = static_cast<LiveColour*>(data);
            // The button sets the chooser's starting colour while the dialog is still hidden; that
            // is no step of the user's.
            if (live->impl->updating || !gtk_widget_get_visible(GTK_WIDGET(chooser))) return;
            GdkRGBA rgba;
            gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(chooser), &rgba);
            live->control->userPick(Colour::rgb(rgba.red, rgba.green, rgba.blue, rgba.alpha), true);
          }),
          live);
      g_signal_connect(dialog, "response",
                       G_CALLBACK(+[](GtkDialog*, gint response, gpointer data) {
                         auto* live = static_cast<LiveColour*>(data);
                         // Any answer but OK counts as a cancel, closing the dialog included. If
                         // the well was red and the steps went through green to blue, red is
                         // picked again as a settled choice. After OK, the button's "color-set"
                         // signal brings the final colour.
                         if (response != GTK_RESPONSE_OK)
                           live->control->userPick(live->original, false);
                       }),
                       live);
    }
    // Frees the list only; the windows in it belong to GTK.
    g_list_free(toplevels);
  });
}

// The layout name serves twice, as the file name without ".ui" and as the id of the window inside
// it. Returns null, after logging the reason, when the file cannot be loaded or has no such
// window.
std::unique_ptr<GtkControlWindow> GtkControlWindow::load(const std::string& folder,
                                                         const std::string& layoutName) {
  std::string path = FileSystem::join(folder, layoutName + ".ui");
  auto impl = std::make_unique<Impl>();
  impl->builder = Gtk::Builder::create();
  GError* error = nullptr;
  if (!gtk_builder_add_from_file(impl->builder->gobj(), path.c_str(), &error)) {
    NSLog("Cannot load the window layout " + path + ": " + (error ? error->message : "") + ".");
    if (error) g_error_free(error);
    return nullptr;
  }
  impl->builder->get_widget(layoutName, impl->window);
  if (!impl->window) {
    NSLog("The window layout " + path + " has no window \"" + layoutName + "\".");
    return nullptr;
  }
  impl->localizeTexts();
  Impl* raw = impl.get();
  // The binder captures the state object and not its owner, which does not exist yet; moving the
  // pointer into the owner below leaves that address unchanged.
  impl->controls.setBinder(
      [raw](const std::string& name, Control& control) { raw->bind(name, control); });
  impl->alerts = std::make_unique<GtkAlertPanel>(impl->window->gobj());
  impl->window->signal_delete_event().connect([raw](GdkEventAny*) {
    raw->window->hide();
    if (raw->closeHandler) raw->closeHandler();
    return true;  // hidden, not destroyed: the window goes with its controller
  });
  std::unique_ptr<GtkControlWindow> made(new GtkControlWindow(std::move(impl)));
  // Escape and Ctrl+W close the window, as a desktop's dialogs do; a value being typed is kept
  // first. Asked before the focused widget, so a field does not swallow them; an open pop-up
  // list has the keyboard to itself and closes on its own Escape.
  GtkControlWindow* window = made.get();
  raw->window->signal_key_press_event().connect(
      [window](GdkEventKey* key) {
        // Drops Caps Lock, Num Lock and the like from the comparison. With Caps Lock on, Ctrl+W
        // arrives as a capital W with only Control left and still closes; Ctrl+Shift+W keeps Shift
        // and does not.
        const guint modifiers = key->state & gtk_accelerator_get_default_mod_mask();
        const bool escape = key->keyval == GDK_KEY_Escape && modifiers == 0;
        const bool controlW =
            (key->keyval == GDK_KEY_w || key->keyval == GDK_KEY_W) && modifiers == GDK_CONTROL_MASK;
        if (!escape && !controlW) return false;
        // Must precede close(), so that the close handler finds the typed value already committed.
        window->endEditing();
        window->close();
        return true;
      },
      false);
  return made;
}

GtkControlWindow::GtkControlWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GtkControlWindow::~GtkControlWindow() {
  // The controls go before the widgets that show them.
  for (auto& [name, control] : impl_->controls.controls()) {
    // The controls are destroyed after the window is deleted; with the handlers gone, a late
    // change cannot reach a deleted widget.
    control->setChangeHandler(nullptr);
    if (auto* well = dynamic_cast<ColourWell*>(control.get())) well->setOpenHandler(nullptr);
  }
}

ControlSet& GtkControlWindow::controls() {
  return impl_->controls;
}

// A shorthand for a table with a single title column.
TableView* GtkControlWindow::tableView(std::string_view name) {
  return tableView(name, {{"title", localizedString("Calendars"), 400}});
}

// Creates the table at the first call for a name and returns the same one afterwards, so columns
// given later have no effect. Null means the layout has no box of that name to hold it. The window
// keeps ownership of the table.
TableView* GtkControlWindow::tableView(std::string_view name,
                                       const std::vector<TableColumn>& columns) {
  auto found = impl_->tables.find(name);
  if (found != impl_->tables.end()) return found->second.get();
  auto* box = impl_->find<Gtk::Box>(std::string(name));
  if (!box) return nullptr;
  auto table = std::make_unique<GtkTableView>(columns);
  box->pack_start(table->widget(), true, true);
  table->widget().show();
  return impl_->tables.emplace(std::string(name), std::move(table)).first->second.get();
}

// Returns as soon as the chooser is shown; the callback runs later, and only if a path was
// accepted.
void GtkControlWindow::choosePath(const PathRequest& request,
                                  std::function<void(const std::string&)> chosen) {
  bool folder = request.kind == PathRequest::Kind::Folder;
  auto chooser = Gtk::FileChooserNative::create(
      request.title, *impl_->window,
      folder ? Gtk::FILE_CHOOSER_ACTION_SELECT_FOLDER : Gtk::FILE_CHOOSER_ACTION_OPEN,
      localizedString("Add"), localizedString("Cancel"));
  chooser->set_modal(true);
  // Without patterns there is no filter at all; with them, a second filter still lets every file
  // be seen.
  if (!request.patterns.empty()) {
    auto filter = Gtk::FileFilter::create();
    filter->set_name(request.title);
    for (const std::string& pattern : request.patterns) filter->add_pattern(pattern);
    chooser->add_filter(filter);
    auto any = Gtk::FileFilter::create();
    any->set_name(localizedString("All files"));
    any->add_pattern("*");
    chooser->add_filter(any);
  }
  Impl* impl = impl_.get();
  Gtk::FileChooserNative* raw = chooser.get();
  chooser->signal_response().connect([impl, raw, chosen](int response) {
    std::string path = response == Gtk::RESPONSE_ACCEPT ? raw->get_filename() : std::string();
    // The chooser goes after this handler has returned.
    Glib::signal_idle().connect_once([impl, raw] {
      auto& list = impl->choosers;
      list.erase(std::remove_if(list.begin(), list.end(),
                                [raw](const auto& open) { return open.get() == raw; }),
                 list.end());
    });
    if (!path.empty() && chosen) chosen(path);
  });
  // This reference keeps the chooser alive once the function returns; it is dropped after the
  // answer.
  impl_->choosers.push_back(chooser);
  chooser->show();
}

AlertPanel& GtkControlWindow::alerts() {
  return *impl_->alerts;
}

void GtkControlWindow::showCentred() {
  // Set before showing, as it governs where the window is first placed.
  impl_->window->set_position(Gtk::WIN_POS_CENTER);
  impl_->window->show();
  impl_->window->present();
}

void GtkControlWindow::raise() {
  impl_->window->present();
}

// Makes the focused field commit what has been typed, as if the user had left it. With no focused
// widget both casts give null and nothing is committed.
void GtkControlWindow::endEditing() {
  Gtk::Widget* focus = impl_->window->get_focus();
  if (auto* spin = dynamic_cast<Gtk::SpinButton*>(focus)) spin->update();
  // A spin button is an entry too; it is excluded here because update() has already read its text.
  if (auto* entry = dynamic_cast<Gtk::Entry*>(focus);
      entry && !dynamic_cast<Gtk::SpinButton*>(focus))
    entry->activate();
  impl_->window->unset_focus();
}

void GtkControlWindow::close() {
  // A window already hidden does nothing, so the close handler is not run again for the same
  // closing.
  if (!impl_->window->get_visible()) return;
  impl_->window->hide();
  if (impl_->closeHandler) impl_->closeHandler();
}

void GtkControlWindow::setCloseHandler(std::function<void()> handler) {
  impl_->closeHandler = std::move(handler);
}

Gtk::Widget* GtkControlWindow::widget(const std::string& id) const {
  return impl_->find<Gtk::Widget>(id);
}

// Useful for checking a layout against its controls: it names those for which no widget was found.
std::vector<std::string> GtkControlWindow::unboundControls() const {
  std::vector<std::string> names;
  for (auto& [name, control] : impl_->controls.controls())
    if (!impl_->bound.count(name)) names.push_back(name);
  return names;
}

// Returns 0 before the window is realized, when it has no GDK window yet, and on a display other
// than X11.
unsigned long GtkControlWindow::xid() const {
  auto gdkWindow = impl_->window->get_window();
  if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow->gobj())) return 0;
  return GDK_WINDOW_XID(gdkWindow->gobj());
}

}  // namespace tw
