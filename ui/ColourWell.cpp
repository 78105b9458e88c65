/*
 * User picks go through setColour, then run the action even when the colour is unchanged.
 */
#include "ui/ColourWell.h"

namespace tw {

void ColourWell::setColour(const Colour& colour) {
  if (colour == colour_) return;
  colour_ = colour;
  changed();
}

void ColourWell::userPick(const Colour& colour, bool tracking) {
  if (!isEnabled()) return;
  // Stored first, so the change handler and the action both see this step's tracking value.
  tracking_ = tracking;
  setColour(colour);
  sendAction();
}

void ColourWell::setChooserTitle(std::string title) {
  if (title == chooserTitle_) return;
  chooserTitle_ = std::move(title);
  changed();
}

void ColourWell::openChooser() {
  if (!isEnabled()) return;
  ++openings_;
  if (openHandler_) openHandler_();
}

}  // namespace tw
