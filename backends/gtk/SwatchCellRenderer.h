// SwatchCellRenderer: draws a table cell as a colour swatch shaped like a button, in the colour of
// its foreground-rgba; its text is not drawn but stays the cell's accessible name.
#pragma once

#include <gtkmm/cellrenderertext.h>

namespace tw {

class SwatchCellRenderer : public Gtk::CellRendererText {
 public:
  SwatchCellRenderer();

 protected:
  void render_vfunc(const Cairo::RefPtr<Cairo::Context>& cr, Gtk::Widget& widget,
                    const Gdk::Rectangle& backgroundArea, const Gdk::Rectangle& cellArea,
                    Gtk::CellRendererState flags) override;
};

}  // namespace tw
