// ImageInfo: the pixel size of an encoded image (PNG, JPEG, ...), without decoding it for display.
#pragma once

#include <optional>
#include <string_view>

#include "base/Rect.h"

namespace tw {

class ImageInfo {
 public:
  virtual ~ImageInfo() = default;
  // Width and height in pixels; none when the bytes are no image the platform can read.
  virtual std::optional<Size> pixelSize(std::string_view bytes) const = 0;
};

}  // namespace tw
