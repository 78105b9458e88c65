// LayerShellSurface: a GTK window made a layer-shell surface, with its layer, place and keyboard.
#pragma once

#include "base/Rect.h"

namespace Gtk {
class Window;
}  // namespace Gtk

namespace tw {

// Placed by anchors to the top and left edges of the monitor that holds the frame's centre, with
// margins from that monitor's origin, at the frame's size; no exclusive zone, so that panels and
// windows keep their places. Made before the window is realized.
class LayerShellSurface {
 public:
  enum class Layer { Bottom, Top, Overlay };
  enum class Keyboard { Off, OnDemand, Exclusive };

  // Whether Tidewell was built with the layer shell.
  static bool built();

  explicit LayerShellSurface(Gtk::Window& window);

  void setLayer(Layer layer);
  Layer layer() const { return layer_; }
  void setKeyboard(Keyboard keyboard);
  Keyboard keyboard() const { return keyboard_; }
  // The frame in desktop coordinates (the monitors' layout).
  void place(const Rect& frame);

 private:
  Gtk::Window& window_;
  Layer layer_ = Layer::Top;
  Keyboard keyboard_ = Keyboard::Off;
};

}  // namespace tw
