// PixbufImageInfo: the pixel size of the photos PixbufImageDecoder decodes, read from the header.
#pragma once

#include "ui/ImageInfo.h"

namespace tw {

class PixbufImageInfo : public ImageInfo {
 public:
  std::optional<Size> pixelSize(std::string_view bytes) const override;
};

}  // namespace tw
