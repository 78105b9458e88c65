// GtkMenuRenderer: shows a platform menu as a GTK menu and keeps it in step with its items.
#pragma once

#include <memory>
#include <vector>

namespace Gtk {
class Menu;
class MenuItem;
}  // namespace Gtk

namespace tw {

class Menu;
class MenuItem;

class GtkMenuRenderer {
 public:
  // The menu is not owned and must outlive the renderer.
  explicit GtkMenuRenderer(Menu& menu);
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
  std::unique_ptr<Gtk::Menu> gtkMenu_;
  std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace tw
