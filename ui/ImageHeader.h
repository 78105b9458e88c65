// ImageHeader: a photo's format and pixel size read from its header alone, before any decoding.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tw {

// Only the raster formats a photo comes in are known: JPEG (baseline, extended or progressive
// Huffman coding), PNG, GIF (its first frame) and WebP. Anything else (SVG and other vector
// formats, BMP, TIFF, ICO, ...) gives no header, so it is never handed to a decoder.
struct ImageHeader {
  enum class Format { Jpeg, Png, Gif, Webp };

  // The largest photo decoded: 4096 pixels on a side and 16 megapixels in all (64 MB decoded).
  static constexpr long kLargestSide = 4096;
  static constexpr long kLargestPixels = 16L * 1024 * 1024;

  Format format = Format::Png;
  long width = 0;
  long height = 0;
  // GIF: the length of the bytes up to the end of the first frame (the rest is never decoded);
  // the whole length for the other formats.
  std::size_t decodedLength = 0;

  // The header of the bytes; none when they are no JPEG, PNG, GIF or WebP, or when the header is
  // cut short or says no size.
  static std::optional<ImageHeader> probe(std::string_view bytes);
  // The header when the photo may be decoded: none also when it is larger than the limits above.
  // why (when given) says what was wrong.
  static std::optional<ImageHeader> probeDecodable(std::string_view bytes,
                                                   std::string* why = nullptr);

  // The gdk-pixbuf style name of the format: "jpeg", "png", "gif", "webp".
  const char* formatName() const;
  bool withinLimits() const;
};

}  // namespace tw
