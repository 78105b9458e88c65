// OffscreenImage: an image that is drawn into through a graphics context of its own.
#pragma once

#include "ui/Image.h"

namespace tw {

class GraphicsContext;

// An image that is drawn into, as NSImage's lockFocus draws: its context has the origin at the
// bottom left, y upward, and starts fully transparent.
class OffscreenImage : public Image {
 public:
  // The context that draws into the image; valid while the image lives.
  virtual GraphicsContext& context() = 0;
};

}  // namespace tw
