// GtkMenuRenderer: shows a platform menu as a GTK menu and keeps it in step with its items.
#pragma once

#include <memory>
#include <vector>

typedef struct _GtkWidget GtkWidget;

namespace Gtk {
class Menu;
class MenuItem;
}  // namespace Gtk

namespace tw {

class Menu;
class MenuItem;

class GtkMenuRenderer {
 public:
  // The menu is not owned and must outlive the renderer (or its detach). With followChanges the
  // GTK menu follows later changes of the items (one renderer per menu can); without, it shows
  // the items as they are now (a pop-up made for one showing).
  explicit GtkMenuRenderer(Menu& menu, bool followChanges = true);
  ~GtkMenuRenderer();
  GtkMenuRenderer(const GtkMenuRenderer&) = delete;
  GtkMenuRenderer& operator=(const GtkMenuRenderer&) = delete;

  Gtk::Menu& gtkMenu() { return *gtkMenu_; }
  // Lets go of the platform menu (which may then go): the GTK menu stays, and does nothing.
  void detach();

 private:
  struct Entry;
  void update(Entry& entry);

  Menu& menu_;
  bool followChanges_;
  std::unique_ptr<Gtk::Menu> gtkMenu_;
  std::vector<std::unique_ptr<Entry>> entries_;
  bool pressedInMenu_ = false;
  GtkWidget* pressedItem_ = nullptr;  // highlighted when the button went down
};

}  // namespace tw
