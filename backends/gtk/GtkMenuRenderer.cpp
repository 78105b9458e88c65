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
