// Image: a picture the drawing context can composite, decoded from bytes or drawn off screen.
#pragma once

#include <memory>
#include <string_view>

#include "base/Rect.h"

namespace tw {

class GraphicsContext;

class Image {
 public:
  virtual ~Image() = default;
  // The size in points (an off-screen image of a HiDPI screen holds more pixels than that).
  virtual Size size() const = 0;
};

// An image that is drawn into, as NSImage's lockFocus draws: its context has the origin at the
// bottom left, y upward, and starts fully transparent.
class OffscreenImage : public Image {
 public:
  // The context that draws into the image; valid while the image lives.
  virtual GraphicsContext& context() = 0;
};

// Turns the bytes of a picture file (PNG, JPEG, GIF, ...) into an image.
class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;
  // None when the bytes are no picture the decoder knows.
  virtual std::shared_ptr<Image> decode(std::string_view bytes) const = 0;
};

}  // namespace tw
