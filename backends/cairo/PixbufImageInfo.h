// PixbufImageInfo: image sizes read with gdk-pixbuf's loader (needs no display).
#pragma once

#include "ui/ImageInfo.h"

namespace tw {

class PixbufImageInfo : public ImageInfo {
 public:
  std::optional<Size> pixelSize(std::string_view bytes) const override;
};

}  // namespace tw
