#include "backends/gtk/SwatchCellRenderer.h"

#include <gtkmm/stylecontext.h>

#include <algorithm>
#include <cmath>

namespace tw {

SwatchCellRenderer::SwatchCellRenderer()
    : Glib::ObjectBase("TidewellSwatchCellRenderer"), Gtk::CellRendererText() {}

void SwatchCellRenderer::render_vfunc(const Cairo::RefPtr<Cairo::Context>& cr, Gtk::Widget& widget,
                                      const Gdk::Rectangle&, const Gdk::Rectangle& cellArea,
                                      Gtk::CellRendererState flags) {
  // A rounded rectangle inset in the cell, twice as wide as high, with the theme's text colour
  // as a thin frame (so that a colour close to the background still shows its edge) and a
  // second frame while the row has the focus.
  const double height = std::max(6, cellArea.get_height() - 6);
  const double width = std::min<double>(cellArea.get_width() - 8, 2 * height);
  if (width < 4) return;
  const double x = cellArea.get_x() + 4 + 0.5,
               y = cellArea.get_y() + (cellArea.get_height() - height) / 2 + 0.5;
  const double radius = 3;
  cr->save();
  cr->begin_new_sub_path();
  cr->arc(x + width - 1 - radius, y + radius, radius, -M_PI / 2, 0);
  cr->arc(x + width - 1 - radius, y + height - 1 - radius, radius, 0, M_PI / 2);
  cr->arc(x + radius, y + height - 1 - radius, radius, M_PI / 2, M_PI);
  cr->arc(x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
  cr->close_path();
  const Gdk::RGBA fill = property_foreground_rgba().get_value();
  cr->set_source_rgba(fill.get_red(), fill.get_green(), fill.get_blue(), 1);
  cr->fill_preserve();
  auto style = widget.get_style_context();
  const Gdk::RGBA frame = style->get_color(style->get_state());
  cr->set_source_rgba(frame.get_red(), frame.get_green(), frame.get_blue(), 0.55);
  cr->set_line_width(1);
  cr->stroke();
  if (flags & Gtk::CELL_RENDERER_SELECTED) {
    cr->rectangle(x - 2, y - 2, width + 3, height + 3);
    cr->set_source_rgba(frame.get_red(), frame.get_green(), frame.get_blue(), 0.9);
    cr->stroke();
  }
  cr->restore();
}

}  // namespace tw
