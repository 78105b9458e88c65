// ColourWell: a colour with opacity, picked live in the colour chooser.
#pragma once

#include "base/Colour.h"
#include "ui/Control.h"

namespace tw {

// A colour with opacity, picked live in the colour chooser: the action runs at each step
// (isTracking true) and at the end of the choice (false).
class ColourWell : public Control {
 public:
  const Colour& colour() const { return colour_; }
  void setColour(const Colour& colour);
  bool isTracking() const { return tracking_; }
  void userPick(const Colour& colour, bool tracking);

 private:
  Colour colour_;
  bool tracking_ = false;
};

}  // namespace tw
