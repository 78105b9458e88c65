/*
 * Checks how photo bytes become pictures: which are refused, at what size the others are decoded,
 * and how a cache spares repeated decoding. Small helpers build GIF, JPEG and PNG bytes in memory,
 * and some tests then patch the size fields in the headers. The last test wraps the fixture's
 * decoder in two caches, one that decodes inside the call and one that decodes in the background
 * and reports through the run loop.
 */
#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <atomic>
#include <string>

#include "backends/cairo/CairoImage.h"
#include "backends/cairo/PixbufImageDecoder.h"
#include "backends/cairo/PixbufImageInfo.h"
#include "base/ScopedRunLoop.h"
#include "headless/ManualRunLoop.h"
#include "tests/support/PixelProbe.h"
#include "ui/PhotoCache.h"

namespace tw {
namespace {

using test::at;
using test::near;

std::string bytes(std::initializer_list<unsigned> values) {
  std::string out;
  for (unsigned v : values) out.push_back(static_cast<char>(v));
  return out;
}

// Two frames of one pixel: red, then blue.
std::string twoFrameGif(unsigned side = 1) {
  // The size fields are 16 bits, low byte first: 54227 is 0xd3d3, so it is written as 0xd3 0xd3
  // twice. Only the overall size follows side; both frames stay one pixel, which keeps the file
  // tiny whatever size it claims.
  std::string out = "GIF89a" + bytes({side & 0xff, side >> 8, side & 0xff, side >> 8, 0x80, 0, 0,
                                      0xff, 0, 0, 0, 0, 0xff});
  out += bytes({0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0});
  out += bytes({0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4c, 1, 0});
  return out + ";";
}

std::string jpegOf(int width, int height) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  // A new pixbuf's pixels are uninitialised, so they are filled before saving.
  gdk_pixbuf_fill(pixbuf, 0x00ff00ff);
  gchar* buffer = nullptr;
  gsize size = 0;
  gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "jpeg", nullptr, nullptr);
  // JPEG data may hold zero bytes, so the copy takes the explicit size. The buffer belongs to the
  // caller and is released with g_free.
  std::string out(buffer, size);
  g_free(buffer);
  g_object_unref(pixbuf);
  return out;
}

class PhotoDecodingTest : public test::CairoDrawingTest {
 protected:
  std::string pngOf(float width, float height) {
    auto image = frame(width, height);
    image->context().fillRect({0, 0, width, height}, Colour::rgb(1, 0, 0));
    return *image->pngBytes();
  }
  PixbufImageDecoder decoder;
  PixbufImageInfo info;
};

TEST_F(PhotoDecodingTest, HostileHeadersAndOtherFormatsAreNeverDecoded) {
  // Headers saying tens of thousands of pixels a side (these took gigabytes and tens of seconds
  // when decoded), and an SVG with a heavy blur.
  std::string hugeGif = twoFrameGif(54227);
  std::string hugeJpeg = jpegOf(8, 8);
  // The start of frame's height and width: 65500 x 65500.
  auto sof = hugeJpeg.find("\xff\xc0");
  ASSERT_NE(sof, std::string::npos);
  // The marker (2 bytes), segment length (2) and sample precision (1) come before the height,
  // hence offset 5. Both numbers are high byte first: 0xffdc is 65500.
  hugeJpeg.replace(sof + 5, 4, bytes({0xff, 0xdc, 0xff, 0xdc}));
  std::string hugePng = pngOf(4, 4);
  // The width follows the 8-byte signature and the first chunk's length and type (4 bytes each),
  // so it starts at 16; 0x7530 is 30000.
  hugePng.replace(16, 8, bytes({0, 0, 0x75, 0x30, 0, 0, 0x75, 0x30}));
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4000\" height=\"4000\"><filter "
      "id=\"b\"><feGaussianBlur stdDeviation=\"900\"/></filter><rect width=\"4000\" "
      "height=\"4000\" filter=\"url(#b)\"/></svg>";
  for (const auto& [name, photo] : {std::pair{"gif", hugeGif}, std::pair{"jpeg", hugeJpeg},
                                    std::pair{"png", hugePng}, std::pair{"svg", svg}}) {
    EXPECT_FALSE(decoder.decode(photo)) << name;
    EXPECT_FALSE(info.pixelSize(photo)) << name;
  }
}

TEST_F(PhotoDecodingTest, PhotosAreDecodedAtTheDrawnSizeAndAGifAsItsFirstFrame) {
  // The box limits both sides and the proportions are kept: 800 x 400 shrinks by 8 to 100 x 50.
  std::shared_ptr<Image> wide = decoder.decode(pngOf(800, 400), {100, 100});
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->size(), (Size{100, 50}));
  std::shared_ptr<Image> small = decoder.decode(pngOf(30, 20), {100, 100});
  ASSERT_TRUE(small);
  EXPECT_EQ(small->size(), (Size{30, 20})) << "never enlarged";
  std::shared_ptr<Image> jpeg = decoder.decode(jpegOf(600, 300), {60, 60});
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(jpeg->size(), (Size{60, 30}));
  EXPECT_EQ(info.pixelSize(jpegOf(600, 300)), (Size{600, 300}));

  std::shared_ptr<Image> gif = decoder.decode(twoFrameGif());
  ASSERT_TRUE(gif);
  auto view = frame(10, 10);
  view->context().drawImage(*gif, Rect{0, 0, 10, 10}, 1);
  EXPECT_TRUE(near(at(*view, 5, 5), {255, 0, 0, 255})) << "the first frame, red";
}

TEST_F(PhotoDecodingTest, ThePhotoCacheDecodesEachPhotoOnceAndInTheBackgroundTellsWhenDone) {
  std::string red = pngOf(20, 20), other = pngOf(10, 10);
  PhotoCache atOnce(decoder, false);
  EXPECT_TRUE(atOnce.photo(red));
  EXPECT_TRUE(atOnce.photo(std::string(red)));  // the same bytes from another card
  EXPECT_TRUE(atOnce.photo(other));
  EXPECT_FALSE(atOnce.photo("not a photo"));
  EXPECT_FALSE(atOnce.photo("not a photo"));
  // Five calls make three decodes: red, other and the bad bytes, whose failure is remembered too.
  EXPECT_EQ(atOnce.decodes(), 3u);

  ManualRunLoop loop;
  ScopedRunLoop installed(loop);
  PhotoCache background(decoder, true);
  int told = 0;
  EXPECT_FALSE(background.photo(red, [&] { ++told; })) << "not decoded on the caller's thread";
  // Waits at most 500 rounds of 2 ms, so a decode that never reports fails the test instead of
  // hanging it.
  for (int i = 0; i < 500 && told == 0; ++i) {
    g_usleep(2000);
    loop.runDue();
  }
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(background.photo(red));
  EXPECT_EQ(background.decodes(), 1u);
}

}  // namespace
}  // namespace tw
