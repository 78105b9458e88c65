// ImageDecoder: turns the bytes of a picture file into an image.
#pragma once

#include <memory>
#include <string_view>

#include "ui/Image.h"

namespace tw {

// Turns the bytes of a picture file (PNG, JPEG, GIF, ...) into an image.
class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;
  // None when the bytes are no picture the decoder knows.
  virtual std::shared_ptr<Image> decode(std::string_view bytes) const = 0;
};

}  // namespace tw
