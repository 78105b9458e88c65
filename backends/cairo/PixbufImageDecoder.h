// PixbufImageDecoder: decodes pictures (PNG, JPEG, GIF, ...) with gdk-pixbuf into Cairo images.
#pragma once

#include "ui/Image.h"
#include "ui/ImageDecoder.h"

namespace tw {

class PixbufImageDecoder : public ImageDecoder {
 public:
  // Only JPEG, PNG, GIF and WebP (where its loader is installed) are decoded, each by its own
  // loader, after ImageHeader has read the format and size from the header: any other format
  // (SVG and other vector formats among them) and pictures over ImageHeader's limits give none,
  // with nothing allocated for them. JPEG photos are turned upright by their orientation tag;
  // a GIF gives its first frame (the frames after it are not read).
  std::shared_ptr<Image> decode(std::string_view bytes, Size fitIn = {}) const override;
};

}  // namespace tw
