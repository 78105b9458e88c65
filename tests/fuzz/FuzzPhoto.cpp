// Fuzz target: a birthday photo's bytes, through the header probe and, when it passes, the
// decoder at the drawn size. Whatever comes out is within the photo limits.
#include <cstdlib>

#include "backends/cairo/PixbufImageDecoder.h"
#include "tests/fuzz/FuzzTarget.h"
#include "ui/ImageHeader.h"
#include "ui/PhotoCache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes = tw::fuzz::bytes(data, size);
  auto header = tw::ImageHeader::probe(bytes);
  auto decodable = tw::ImageHeader::probeDecodable(bytes);
  if (decodable && (!header || !decodable->withinLimits() || decodable->decodedLength > size))
    std::abort();
  if (!decodable) return 0;
  static const tw::PixbufImageDecoder decoder;
  auto image = decoder.decode(bytes, {tw::PhotoCache::kDrawnPixels, tw::PhotoCache::kDrawnPixels});
  if (image && (image->size().width > tw::PhotoCache::kDrawnPixels ||
                image->size().height > tw::PhotoCache::kDrawnPixels))
    std::abort();
  return 0;
}
