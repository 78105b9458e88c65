// FrameAutosave: window frames kept in the defaults store under their autosave names.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/Rect.h"
#include "ui/Screens.h"

namespace tw {

class DefaultsStore;

// A frame is stored as the rectangle text "{{x, y}, {w, h}}" (desktop coordinates of the content
// rectangle) under the autosave name itself ("Tidewell", "listViewWindow").
class FrameAutosave {
 public:
  explicit FrameAutosave(DefaultsStore& store) : store_(store) {}

  // The frame saved under the name; none when nothing is saved or it has no area.
  std::optional<Rect> savedFrame(const std::string& name) const;
  void saveFrame(const std::string& name, const Rect& frame);

  // A saved frame as a window may take it: at least minSize, and none when too little of it
  // (less than 40 x 40 points) lies on any screen's visible frame, so that a monitor that has
  // gone never leaves a window out of reach.
  static std::optional<Rect> usableFrame(Rect frame, const std::vector<Screen>& screens,
                                         Size minSize);

 private:
  DefaultsStore& store_;
};

}  // namespace tw
