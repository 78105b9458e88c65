// PixbufImageDecoder: decodes pictures (PNG, JPEG, GIF, ...) with gdk-pixbuf into Cairo images.
#pragma once

#include "ui/Image.h"
#include "ui/ImageDecoder.h"

namespace tw {

class PixbufImageDecoder : public ImageDecoder {
 public:
  // JPEG photos are turned upright by their orientation tag; an animation gives its first
  // frame. Pictures larger than 8192 pixels on a side give none.
  std::shared_ptr<Image> decode(std::string_view bytes) const override;
};

}  // namespace tw
