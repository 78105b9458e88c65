// ColourWell: a colour with opacity, picked live in the colour chooser.
#pragma once

#include <functional>
#include <string>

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
  // The title of the chooser's window ("" for the layout's own).
  const std::string& chooserTitle() const { return chooserTitle_; }
  void setChooserTitle(std::string title);
  // Opens the colour chooser as a click on the well would (nothing while disabled); the choice
  // reaches the action as the user's. The platform's widget sets the handler that opens it.
  void openChooser();
  void setOpenHandler(std::function<void()> handler) { openHandler_ = std::move(handler); }
  // How often the chooser was asked to open (for a window without a display).
  int chooserOpenings() const { return openings_; }

 private:
  Colour colour_;
  bool tracking_ = false;
  std::string chooserTitle_;
  std::function<void()> openHandler_;
  int openings_ = 0;
};

}  // namespace tw
