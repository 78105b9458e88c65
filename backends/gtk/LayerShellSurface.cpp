/*
 * Puts a GTK window on the layer shell through gtk-layer-shell. The constructor sets up the
 * surface once; setLayer, setKeyboard and place then adjust it as often as needed. The chosen
 * layer and keyboard mode are also kept in members, so their getters answer the same in a build
 * without the library, where the calls change nothing else.
 */
#include "backends/gtk/LayerShellSurface.h"

#include <gtkmm/window.h>

#include <algorithm>

#ifdef TIDEWELL_HAVE_LAYER_SHELL
#include <gtk-layer-shell/gtk-layer-shell.h>
#endif

namespace tw {

bool LayerShellSurface::built() {
#ifdef TIDEWELL_HAVE_LAYER_SHELL
  return true;
#else
  return false;
#endif
}

LayerShellSurface::LayerShellSurface(Gtk::Window& window) : window_(window) {
#ifdef TIDEWELL_HAVE_LAYER_SHELL
  GtkWindow* gtkWindow = window_.gobj();
  gtk_layer_init_for_window(gtkWindow);
  gtk_layer_set_namespace(gtkWindow, "tidewell");
  gtk_layer_set_anchor(gtkWindow, GTK_LAYER_SHELL_EDGE_TOP, TRUE);
  gtk_layer_set_anchor(gtkWindow, GTK_LAYER_SHELL_EDGE_LEFT, TRUE);
  gtk_layer_set_exclusive_zone(gtkWindow, 0);
  gtk_layer_set_layer(gtkWindow, GTK_LAYER_SHELL_LAYER_TOP);
  gtk_layer_set_keyboard_mode(gtkWindow, GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
#endif
}

void LayerShellSurface::setLayer(Layer layer) {
  layer_ = layer;
#ifdef TIDEWELL_HAVE_LAYER_SHELL
  GtkLayerShellLayer value = layer == Layer::Bottom ? GTK_LAYER_SHELL_LAYER_BOTTOM
                             : layer == Layer::Top  ? GTK_LAYER_SHELL_LAYER_TOP
                                                    : GTK_LAYER_SHELL_LAYER_OVERLAY;
  // The library's setter is called only for a real change, so repeating a layer costs nothing.
  if (gtk_layer_get_layer(window_.gobj()) != value) gtk_layer_set_layer(window_.gobj(), value);
#endif
}

void LayerShellSurface::setKeyboard(Keyboard keyboard) {
  keyboard_ = keyboard;
#ifdef TIDEWELL_HAVE_LAYER_SHELL
  GtkLayerShellKeyboardMode mode = keyboard == Keyboard::Off ? GTK_LAYER_SHELL_KEYBOARD_MODE_NONE
                                   : keyboard == Keyboard::OnDemand
                                       ? GTK_LAYER_SHELL_KEYBOARD_MODE_ON_DEMAND
                                       : GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE;
  if (gtk_layer_get_keyboard_mode(window_.gobj()) != mode)
    gtk_layer_set_keyboard_mode(window_.gobj(), mode);
#endif
}

void LayerShellSurface::place(const Rect& frame) {
#ifdef TIDEWELL_HAVE_LAYER_SHELL
  GtkWindow* gtkWindow = window_.gobj();
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(gtkWindow));
  // The centre picks the monitor: with monitors starting at x 0 and x 1920, a frame at x 1900 and
  // 200 wide has its centre at 2000 and goes to the second one. The size serves only this choice
  // here.
  GdkMonitor* monitor =
      gdk_display_get_monitor_at_point(display, static_cast<int>(frame.x + frame.width / 2),
                                       static_cast<int>(frame.y + frame.height / 2));
  // Without a monitor the origin stays 0,0 and the margins are the frame's own coordinates.
  GdkRectangle area{0, 0, 0, 0};
  if (monitor) {
    gdk_monitor_get_geometry(monitor, &area);
    gtk_layer_set_monitor(gtkWindow, monitor);
  }
  // Margins count from the monitor's edge and are held at 0 or more: the frame at x 1900 would
  // give -20 on the monitor at 1920, and so starts at its left edge.
  gtk_layer_set_margin(gtkWindow, GTK_LAYER_SHELL_EDGE_LEFT,
                       std::max(0, static_cast<int>(frame.x) - area.x));
  gtk_layer_set_margin(gtkWindow, GTK_LAYER_SHELL_EDGE_TOP,
                       std::max(0, static_cast<int>(frame.y) - area.y));
#else
  (void)frame;
#endif
}

}  // namespace tw
