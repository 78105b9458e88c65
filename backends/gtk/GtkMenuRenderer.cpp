#include "backends/gtk/GtkMenuRenderer.h"

#include <gtkmm/accellabel.h>
#include <gtkmm/checkmenuitem.h>
#include <gtkmm/menu.h>
#include <gtkmm/separatormenuitem.h>

#include "ui/Menu.h"
#include "ui/MenuItem.h"

namespace tw {

struct GtkMenuRenderer::Entry {
  MenuItem* item = nullptr;
  Gtk::MenuItem* widget = nullptr;  // owned by the GTK menu
  bool updating = false;
};

GtkMenuRenderer::GtkMenuRenderer(Menu& menu, bool followChanges)
    : menu_(menu), followChanges_(followChanges), gtkMenu_(std::make_unique<Gtk::Menu>()) {
  for (const auto& item : menu_.items()) {
    auto entry = std::make_unique<Entry>();
    entry->item = item.get();
    if (item->isSeparator()) {
      entry->widget = Gtk::manage(new Gtk::SeparatorMenuItem());
    } else if (item->isCheckable()) {
      auto* check = Gtk::manage(new Gtk::CheckMenuItem(item->title()));
      check->set_draw_as_radio(true);  // the modes exclude each other
      entry->widget = check;
    } else {
      entry->widget = Gtk::manage(new Gtk::MenuItem(item->title()));
    }
    Entry* raw = entry.get();
    if (!item->isSeparator()) {
      entry->widget->signal_activate().connect([this, raw] {
        if (raw->updating || !raw->item) return;  // our own change of the check mark
        raw->item->activate();
        update(*raw);  // the action decides the marks; undo GTK's own toggle where it did not
      });
      if (followChanges_) item->setChangeHandler([this, raw](const MenuItem&) { update(*raw); });
    }
    gtkMenu_->append(*entry->widget);
    update(*raw);
    entries_.push_back(std::move(entry));
  }
  // A click chooses the item shown highlighted under the pointer. GTK finds the item by the
  // click's own place, which XWayland under sway reports away from where the pointer is (about
  // twice as far into the menu), so that a click on "On the Desktop" ran "Full-Screen View";
  // the highlight follows the pointer's crossings, which are right, as the keyboard's choice is.
  // The item is the one highlighted when the button went down (GTK's own handling of the press
  // may move the highlight to the misplaced click); only a release that follows a press inside
  // the menu counts (not the release of the button that opened it).
  gtkMenu_->signal_button_press_event().connect(
      [this](GdkEventButton*) {
        pressedItem_ = gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(gtkMenu_->gobj()));
        pressedInMenu_ = true;
        return pressedItem_ != nullptr;  // the press is ours: it must not move the highlight
      },
      false);
  gtkMenu_->signal_button_release_event().connect(
      [this](GdkEventButton*) {
        GtkWidget* chosen = pressedItem_;
        bool pressed = pressedInMenu_;
        pressedItem_ = nullptr;
        pressedInMenu_ = false;
        if (!pressed || !chosen) return false;
        if (!gtk_widget_is_sensitive(chosen) || GTK_IS_SEPARATOR_MENU_ITEM(chosen)) return true;
        gtk_menu_shell_activate_item(GTK_MENU_SHELL(gtkMenu_->gobj()), chosen, TRUE);
        return true;
      },
      false);
  gtkMenu_->show_all();
}

GtkMenuRenderer::~GtkMenuRenderer() {
  detach();
}

void GtkMenuRenderer::detach() {
  for (auto& entry : entries_) {
    if (entry->item && followChanges_) entry->item->setChangeHandler({});
    entry->item = nullptr;
    entry->widget->set_sensitive(false);
  }
}

void GtkMenuRenderer::update(Entry& entry) {
  if (!entry.item || entry.item->isSeparator()) return;
  const MenuItem& item = *entry.item;
  entry.updating = true;
  entry.widget->set_label(item.title());
  entry.widget->set_sensitive(item.isEnabled());
  if (auto* check = dynamic_cast<Gtk::CheckMenuItem*>(entry.widget))
    check->set_active(item.state() != 0);
  if (auto* label = dynamic_cast<Gtk::AccelLabel*>(entry.widget->get_child())) {
    guint key =
        item.keyEquivalent().empty() ? 0 : gdk_keyval_from_name(item.keyEquivalent().c_str());
    label->set_accel(key == GDK_KEY_VoidSymbol ? 0 : key, Gdk::ModifierType(0));
  }
  entry.updating = false;
}

}  // namespace tw
