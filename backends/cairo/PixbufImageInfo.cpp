#include "backends/cairo/PixbufImageInfo.h"

#include "ui/ImageHeader.h"

namespace tw {

std::optional<Size> PixbufImageInfo::pixelSize(std::string_view bytes) const {
  // The header alone: nothing is decoded, and a photo that would not be decoded has no size.
  std::optional<ImageHeader> header = ImageHeader::probeDecodable(bytes);
  if (!header) return std::nullopt;
  return Size{static_cast<float>(header->width), static_cast<float>(header->height)};
}

}  // namespace tw
