// Screens: the monitors of the desktop with their frames and work areas.
#pragma once

#include <vector>

#include "base/Rect.h"

namespace tw {

// Desktop coordinates: points of the whole desktop (the X11 root window), origin at the top left,
// y growing downward. Window frames use the same coordinates.
struct Screen {
  Rect frame;         // the monitor
  Rect visibleFrame;  // the monitor less panels and docks (their struts): the work area
  // Whether the display composites windows (so that transparent parts show what lies below).
  bool usesQuartzExtreme = false;
  bool operator==(const Screen&) const = default;
};

class Screens {
 public:
  virtual ~Screens() = default;
  // Every monitor, the main one (the primary monitor) first; never empty while a display is open.
  virtual std::vector<Screen> screens() const = 0;
  // The first screen, or a zero screen when there is none.
  Screen mainScreen() const {
    auto all = screens();
    return all.empty() ? Screen{} : all.front();
  }
};

}  // namespace tw
