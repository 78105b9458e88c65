/*
 * Builds the smallest image headers by hand, byte by byte, and checks what is read from them. The
 * builders put width and height where each format keeps them, so a test can ask for any size
 * without holding real picture data. The tests then go through two questions: probe reads format,
 * size and decoded length, while probeDecodable also applies the size limits and gives a reason
 * when it refuses.
 */
#include "ui/ImageHeader.h"

#include <gtest/gtest.h>

#include <string>

namespace tw {
namespace {

// Bytes are pushed one at a time so that zeros stay in the string; a plain literal would end at
// the first. Values above 255 lose their high bits in the cast, so callers split larger numbers
// themselves.
std::string bytes(std::initializer_list<unsigned> values) {
  std::string out;
  for (unsigned v : values) out.push_back(static_cast<char>(v));
  return out;
}

// A GIF of one pixel per frame, the screen as large as asked, two colours.
std::string gif(unsigned side, int frames) {
  // The side is written twice, low byte first, as width and height: 3 becomes 3, 0 and 54227
  // becomes 0xd3, 0xd3. Two bytes hold it, so it must stay below 65536.
  std::string out = "GIF89a" + bytes({side & 0xff, side >> 8, side & 0xff, side >> 8, 0x80, 0, 0,
                                      0xff, 0, 0, 0, 0, 0xff});
  // Each frame adds 15 bytes after the 19 of the header and colours. Frames after the first differ
  // from it in one data byte.
  for (int f = 0; f < frames; ++f)
    out += bytes({0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, f == 0 ? 0x44u : 0x4cu, 1, 0});
  return out + ";";
}

std::string png(std::uint32_t width, std::uint32_t height) {
  // PNG numbers are stored high byte first: 200 becomes 0, 0, 0, 200. The string stops after the
  // 13 bytes of IHDR data, without a checksum or pixels, so a reader has to manage with the first
  // 29 bytes.
  return bytes({0x89,
                'P',
                'N',
                'G',
                '\r',
                '\n',
                0x1a,
                '\n',
                0,
                0,
                0,
                13,
                'I',
                'H',
                'D',
                'R',
                width >> 24,
                (width >> 16) & 0xff,
                (width >> 8) & 0xff,
                width & 0xff,
                height >> 24,
                (height >> 16) & 0xff,
                (height >> 8) & 0xff,
                height & 0xff,
                8,
                6,
                0,
                0,
                0});
}

// Start of image, an APP0 segment, then a baseline start of frame.
std::string jpeg(unsigned width, unsigned height) {
  // Height comes before width in a JPEG frame. The extra 0xff before 0xc0 is a fill byte, which a
  // reader must skip to reach the marker; it also puts the marker at index 10.
  return bytes({0xff,       0xd8,         0xff, 0xe0, 0,    4, 'J',         'F',
                0xff,       0xff,         0xc0, 0,    11,   8, height >> 8, height & 0xff,
                width >> 8, width & 0xff, 1,    1,    0x11, 0});
}

std::string webp(const std::string& chunk, const std::string& data) {
  // Both sizes are written in one byte with three zeros after it, so body must stay below 256
  // bytes. The 16 zeros at the end are outside the declared sizes.
  std::string body = "WEBP" + chunk + bytes({static_cast<unsigned>(data.size()), 0, 0, 0}) + data;
  return "RIFF" + bytes({static_cast<unsigned>(body.size()), 0, 0, 0}) + body +
         std::string(16, '\0');
}

TEST(ImageHeader, ReadsFormatAndSizeOfTheFourPhotoFormatsFromTheHeaderAlone) {
  using F = ImageHeader::Format;
  // The three WebP kinds store sizes differently. Lossy holds the size itself, low byte first:
  // 0x80, 2 is 640. Extended holds one less: 0x7f, 2, 0 is 639, read as 640.
  struct Case {
    const char* name;
    std::string bytes;
    F format;
    long width, height;
  } cases[] = {
      {"png", png(200, 100), F::Png, 200, 100},
      {"jpeg", jpeg(640, 480), F::Jpeg, 640, 480},
      {"gif", gif(3, 1), F::Gif, 3, 3},
      {"webp lossy", webp("VP8 ", bytes({0, 0, 0, 0x9d, 1, 0x2a, 0x80, 2, 0xe0, 1})), F::Webp, 640,
       480},
      {"webp lossless", webp("VP8L", bytes({0x2f, 0x7f, 0xc0, 0x1d, 0})), F::Webp, 128, 120},
      {"webp extended", webp("VP8X", bytes({0, 0, 0, 0, 0x7f, 2, 0, 0xdf, 1, 0})), F::Webp, 640,
       480},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto header = ImageHeader::probe(c.bytes);
    // An assertion, since the lines below dereference the result.
    ASSERT_TRUE(header);
    EXPECT_EQ(header->format, c.format);
    EXPECT_EQ(header->width, c.width);
    EXPECT_EQ(header->height, c.height);
    EXPECT_TRUE(ImageHeader::probeDecodable(c.bytes));
  }
}

TEST(ImageHeader, RefusesOtherFormatsCutHeadersAndPhotosOverTheLimits) {
  // The cuts fall inside the size fields: 20 bytes of the PNG end after the width, and 14 of the
  // JPEG end just before the height.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>"},
      {"bmp", "BM" + std::string(60, '\0')},
      {"empty", ""},
      {"cut png", png(10, 10).substr(0, 20)},
      {"cut jpeg", jpeg(10, 10).substr(0, 14)},
      {"jpeg without a frame", bytes({0xff, 0xd8, 0xff, 0xda, 0, 2, 0xff, 0xd9})},
      {"jpeg of height 0", jpeg(10, 0)},
      // Arithmetic coding (SOF9): a file of this kind kept the system's JPEG loader busy for ever.
      {"arithmetic jpeg",
       [] {
         std::string arithmetic = jpeg(86, 3);
         // Index 10 is the frame marker's second byte; only the coding kind changes, the size
         // stays valid.
         arithmetic[10] = static_cast<char>(0xc9);
         return arithmetic;
       }()},
      {"gif without a frame", gif(1, 0)},
      // The sizes that took gigabytes: a GIF of 54227 x 54227, a JPEG of 65500 x 65500 and a PNG
      // of 30000 x 30000; over a side of 4096, and over 16 megapixels in all.
      {"huge gif", gif(54227, 1)},
      {"huge jpeg", jpeg(65500, 65500)},
      {"huge png", png(30000, 30000)},
      {"wide png", png(4097, 1)},
      {"png of 2^31", png(0x80000000u, 1)},
      {"area", png(4096, 4097)},
  };
  for (const auto& c : cases) {
    // Declared anew for each case, so that a reason left by an earlier one cannot pass for this
    // one's.
    std::string why;
    EXPECT_FALSE(ImageHeader::probeDecodable(c.bytes, &why)) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
  }
  // Both limits are inclusive: sides of 4096 and 16777216 pixels still pass.
  EXPECT_TRUE(ImageHeader::probeDecodable(png(4096, 4096)));
  EXPECT_TRUE(ImageHeader::probe(gif(54227, 1))) << "read, but not to be decoded";
}

TEST(ImageHeader, AGifEndsAfterItsFirstFrame) {
  std::string two = gif(1, 2);
  auto header = ImageHeader::probe(two);
  ASSERT_TRUE(header);
  // One frame makes 35 bytes, the last being the closing semicolon, so the expected length is 34
  // even though a second frame follows.
  EXPECT_EQ(header->decodedLength, gif(1, 1).size() - 1) << "up to the first frame's end";
}

}  // namespace
}  // namespace tw
