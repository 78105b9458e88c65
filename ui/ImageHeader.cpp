#include "ui/ImageHeader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tw {

namespace {

unsigned byteAt(std::string_view b, std::size_t i) {
  return static_cast<unsigned char>(b[i]);
}

unsigned big16(std::string_view b, std::size_t i) {
  return byteAt(b, i) << 8 | byteAt(b, i + 1);
}

std::uint32_t big32(std::string_view b, std::size_t i) {
  return static_cast<std::uint32_t>(big16(b, i)) << 16 | big16(b, i + 2);
}

unsigned little16(std::string_view b, std::size_t i) {
  return byteAt(b, i) | byteAt(b, i + 1) << 8;
}

std::uint32_t little24(std::string_view b, std::size_t i) {
  return little16(b, i) | static_cast<std::uint32_t>(byteAt(b, i + 2)) << 16;
}

std::optional<ImageHeader> made(ImageHeader::Format format, long width, long height,
                                std::size_t decodedLength) {
  if (width <= 0 || height <= 0) return std::nullopt;
  ImageHeader header;
  header.format = format;
  header.width = width;
  header.height = height;
  header.decodedLength = decodedLength;
  return header;
}

// PNG: the signature, then the IHDR chunk with the width and height.
std::optional<ImageHeader> png(std::string_view b) {
  static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (b.size() < 24 || std::memcmp(b.data(), kSignature, 8) != 0 || b.substr(12, 4) != "IHDR")
    return std::nullopt;
  std::uint32_t width = big32(b, 16), height = big32(b, 20);
  if (width > 0x7fffffff || height > 0x7fffffff) return std::nullopt;
  return made(ImageHeader::Format::Png, width, height, b.size());
}

// JPEG: the segments after the start of image up to the first start of frame (SOF0..SOF15,
// less DHT, JPG and DAC), which holds the height and width.
std::optional<ImageHeader> jpeg(std::string_view b) {
  if (b.size() < 4 || byteAt(b, 0) != 0xFF || byteAt(b, 1) != 0xD8) return std::nullopt;
  std::size_t i = 2;
  while (i + 1 < b.size()) {
    if (byteAt(b, i) != 0xFF) return std::nullopt;
    unsigned marker = byteAt(b, i + 1);
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    i += 2;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // end, or data before a frame
    if (i + 2 > b.size()) return std::nullopt;
    unsigned length = big16(b, i);
    if (length < 2) return std::nullopt;
    bool startOfFrame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (startOfFrame) {
      // Only the Huffman-coded frames photos come in: baseline, extended and progressive. The
      // arithmetic-coded, lossless and hierarchical kinds, which no camera writes, are refused:
      // one of 176 bytes kept the system's JPEG loader busy for ever.
      if (marker != 0xC0 && marker != 0xC1 && marker != 0xC2) return std::nullopt;
      if (length < 8 || i + 7 > b.size()) return std::nullopt;
      // Precision, then height and width; a height of 0 (given later by DNL) is refused.
      return made(ImageHeader::Format::Jpeg, big16(b, i + 5), big16(b, i + 3), b.size());
    }
    i += length;
  }
  return std::nullopt;
}

// GIF: the logical screen, then blocks up to the first image descriptor; the image's data
// sub-blocks are skipped to find where the first frame ends.
std::optional<ImageHeader> gif(std::string_view b) {
  if (b.size() < 13 || (b.substr(0, 6) != "GIF87a" && b.substr(0, 6) != "GIF89a"))
    return std::nullopt;
  long width = little16(b, 6), height = little16(b, 8);
  unsigned flags = byteAt(b, 10);
  std::size_t i = 13;
  if (flags & 0x80) i += 3u << ((flags & 7) + 1);
  // Sub-blocks: a length byte and that many bytes, until a length of 0.
  auto skipSubBlocks = [&b](std::size_t at) -> std::optional<std::size_t> {
    while (at < b.size()) {
      unsigned length = byteAt(b, at);
      ++at;
      if (length == 0) return at;
      at += length;
    }
    return std::nullopt;
  };
  while (i < b.size()) {
    unsigned kind = byteAt(b, i);
    if (kind == 0x21) {  // extension: label, then sub-blocks
      if (i + 2 > b.size()) return std::nullopt;
      auto next = skipSubBlocks(i + 2);
      if (!next) return std::nullopt;
      i = *next;
    } else if (kind == 0x2C) {  // image descriptor
      if (i + 10 > b.size()) return std::nullopt;
      long left = little16(b, i + 1), top = little16(b, i + 3);
      long frameWidth = little16(b, i + 5), frameHeight = little16(b, i + 7);
      unsigned frameFlags = byteAt(b, i + 9);
      // The picture drawn is as large as the screen and the frame together.
      width = std::max(width, left + frameWidth);
      height = std::max(height, top + frameHeight);
      std::size_t at = i + 10;
      if (frameFlags & 0x80) at += 3u << ((frameFlags & 7) + 1);
      at += 1;  // the LZW code size
      if (at > b.size()) return std::nullopt;
      auto end = skipSubBlocks(at);
      if (!end) return std::nullopt;
      return made(ImageHeader::Format::Gif, width, height, *end);
    } else {
      return std::nullopt;  // the trailer before any frame, or no GIF block
    }
  }
  return std::nullopt;
}

// WebP: a RIFF file of type WEBP whose first chunk is VP8 (lossy), VP8L (lossless) or VP8X
// (extended, with the canvas size).
std::optional<ImageHeader> webp(std::string_view b) {
  if (b.size() < 30 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WEBP") return std::nullopt;
  std::string_view chunk = b.substr(12, 4);
  const std::size_t data = 20;
  if (chunk == "VP8 ") {
    // A frame tag of three bytes, the start code 9d 01 2a, then 14-bit width and height.
    if (byteAt(b, data + 3) != 0x9d || byteAt(b, data + 4) != 0x01 || byteAt(b, data + 5) != 0x2a)
      return std::nullopt;
    return made(ImageHeader::Format::Webp, little16(b, data + 6) & 0x3fff,
                little16(b, data + 8) & 0x3fff, b.size());
  }
  if (chunk == "VP8L") {
    if (byteAt(b, data) != 0x2f) return std::nullopt;
    std::uint32_t bits = little24(b, data + 1) | static_cast<std::uint32_t>(byteAt(b, data + 4))
                                                     << 24;
    return made(ImageHeader::Format::Webp, (bits & 0x3fff) + 1, ((bits >> 14) & 0x3fff) + 1,
                b.size());
  }
  if (chunk == "VP8X") {
    return made(ImageHeader::Format::Webp, static_cast<long>(little24(b, data + 4)) + 1,
                static_cast<long>(little24(b, data + 7)) + 1, b.size());
  }
  return std::nullopt;
}

}  // namespace

std::optional<ImageHeader> ImageHeader::probe(std::string_view bytes) {
  if (auto header = png(bytes)) return header;
  if (auto header = jpeg(bytes)) return header;
  if (auto header = gif(bytes)) return header;
  return webp(bytes);
}

std::optional<ImageHeader> ImageHeader::probeDecodable(std::string_view bytes, std::string* why) {
  std::optional<ImageHeader> header = probe(bytes);
  if (!header) {
    if (why) *why = "not a JPEG, PNG, GIF or WebP picture";
    return std::nullopt;
  }
  if (!header->withinLimits()) {
    if (why)
      *why = std::to_string(header->width) + " x " + std::to_string(header->height) +
             " pixels, more than " + std::to_string(kLargestSide) +
             " on a side or 16 megapixels in all";
    return std::nullopt;
  }
  return header;
}

bool ImageHeader::withinLimits() const {
  return width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide &&
         width * height <= kLargestPixels;
}

const char* ImageHeader::formatName() const {
  switch (format) {
    case Format::Jpeg:
      return "jpeg";
    case Format::Png:
      return "png";
    case Format::Gif:
      return "gif";
    case Format::Webp:
      return "webp";
  }
  return "png";
}

}  // namespace tw
