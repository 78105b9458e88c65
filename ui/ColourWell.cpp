#include "ui/ColourWell.h"

namespace tw {

void ColourWell::setColour(const Colour& colour) {
  if (colour == colour_) return;
  colour_ = colour;
  changed();
}

void ColourWell::userPick(const Colour& colour, bool tracking) {
  if (!isEnabled()) return;
  tracking_ = tracking;
  setColour(colour);
  sendAction();
}

}  // namespace tw
