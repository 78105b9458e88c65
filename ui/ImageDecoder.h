// ImageDecoder: turns the bytes of a picture file into an image.
#pragma once

#include <memory>
#include <string_view>

#include "base/Rect.h"
#include "ui/Image.h"

namespace tw {

// Turns the bytes of a picture file (PNG, JPEG, GIF, ...) into an image.
class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;
  // None when the bytes are no picture the decoder knows. With a size to fit in (pixels), the
  // picture is decoded no larger than that (keeping its proportions, never enlarged); an empty
  // size keeps its own. May be called on any thread.
  virtual std::shared_ptr<Image> decode(std::string_view bytes, Size fitIn = {}) const = 0;
};

}  // namespace tw
