#include "backends/cairo/CairoGraphicsContext.h"

#include "backends/cairo/CairoImage.h"
#include "backends/cairo/PixbufImageDecoder.h"
#include "tests/support/PixelProbe.h"
#include "tests/support/TestEnvironment.h"
#include "ui/OffscreenImage.h"

namespace tw {
namespace {

using test::at;
using test::near;
using test::Rgba;

class CairoGraphicsContextTest : public test::CairoDrawingTest {};

TEST_F(CairoGraphicsContextTest, YGrowsUpwardAndFillsCopyOrBlend) {
  auto image = frame(40, 20);
  GraphicsContext& context = image->context();
  context.fillRect({0, 0, 40, 20}, Colour::rgb(0, 0, 1));
  context.fillRect({0, 0, 10, 5}, Colour::rgb(1, 0, 0));      // bottom left
  context.fillRect({10, 0, 10, 5}, Colour::rgb(0, 1, 0, 0));  // copies transparency in
  context.blendRect({20, 0, 10, 5}, Colour::rgb(1, 0, 0, 0.5));
  // Pixel rows run from the top: the bottom-left fill is in the last rows.
  EXPECT_TRUE(near(test::rgba(image->pixel(2, 18)), {255, 0, 0, 255}));
  EXPECT_TRUE(near(test::rgba(image->pixel(2, 2)), {0, 0, 255, 255}));
  EXPECT_TRUE(near(at(*image, 15, 2), {0, 0, 0, 0}));
  EXPECT_TRUE(near(at(*image, 25, 2), {128, 0, 127, 255}));
}

TEST_F(CairoGraphicsContextTest, ClipToRoundedPathAndStrokeWithWidth) {
  auto image = frame(100, 60);
  GraphicsContext& context = image->context();
  BezierPath path = BezierPath::roundedRectangle({10, 10, 80, 40}, 7);
  context.save();
  context.clip(path);
  context.fillRect({0, 0, 100, 60}, Colour::rgb(1, 1, 0));
  context.restore();
  EXPECT_TRUE(near(at(*image, 50, 30), {255, 255, 0, 255}));
  EXPECT_TRUE(near(at(*image, 10.5f, 10.5f), {0, 0, 0, 0}));  // the rounded corner cut off
  EXPECT_TRUE(near(at(*image, 5, 30), {0, 0, 0, 0}));
  // Restored: the clip is gone.
  context.fillRect({0, 0, 4, 4}, Colour::rgb(1, 1, 1));
  EXPECT_TRUE(near(at(*image, 1, 1), {255, 255, 255, 255}));

  // A 2-point stroke covers a point on each side of the edge.
  context.stroke(path, Colour::rgb(1, 0, 0), 2);
  EXPECT_TRUE(near(at(*image, 50, 50.5f), {255, 0, 0, 255}));
  EXPECT_TRUE(near(at(*image, 50, 49.5f), {255, 0, 0, 255}));
  EXPECT_TRUE(near(at(*image, 50, 47.5f), {255, 255, 0, 255}));
  EXPECT_TRUE(near(at(*image, 50, 52.5f), {0, 0, 0, 0}));
  EXPECT_TRUE(near(at(*image, 9.5f, 30), {255, 0, 0, 255}));
}

TEST_F(CairoGraphicsContextTest, UnpairedRestoreKeepsTheContextUpright) {
  auto image = frame(10, 10);
  GraphicsContext& context = image->context();
  context.restore();
  context.save();
  context.clipToRect({0, 0, 1, 1});
  // Left saved: ending the context restores it, and a new drawing is not clipped.
  context.fillRect({0, 5, 10, 5}, Colour::rgb(1, 0, 0));
  context.restore();
  context.fillRect({0, 5, 10, 5}, Colour::rgb(0, 1, 0));
  EXPECT_TRUE(near(test::rgba(image->pixel(5, 2)), {0, 255, 0, 255}));
}

TEST_F(CairoGraphicsContextTest, AxialGradientRunsLeftToRightOpaque) {
  auto image = frame(110, 10);
  GraphicsContext& context = image->context();
  EXPECT_EQ(context.drawAxialGradient(Colour::rgb(1, 0, 0, 0.2), Colour::rgb(0, 0, 1, 0),
                                      {5, 0, 100, 10}),
            0);
  EXPECT_TRUE(near(at(*image, 5.5f, 5), {254, 0, 1, 255}, 3));
  EXPECT_TRUE(near(at(*image, 104.5f, 5), {1, 0, 254, 255}, 3));
  EXPECT_TRUE(near(at(*image, 55, 5), {128, 0, 128, 255}, 3));
  // Outside the rectangle nothing is painted.
  EXPECT_TRUE(near(at(*image, 2, 5), {0, 0, 0, 0}));
  EXPECT_TRUE(near(at(*image, 107, 5), {0, 0, 0, 0}));

  // Equal colours fill with that colour, opaque whatever their alpha.
  auto flat = frame(20, 10);
  Colour grey = Colour::rgb(0.5, 0.25, 0.75, 0.1);
  EXPECT_EQ(flat->context().drawAxialGradient(grey, grey, {0, 0, 20, 10}), 0);
  EXPECT_TRUE(near(at(*flat, 1, 5), {128, 64, 191, 255}));
  EXPECT_TRUE(near(at(*flat, 19, 5), {128, 64, 191, 255}));
}

TEST_F(CairoGraphicsContextTest, GradientOnAFailedContextAnswersOutOfMemory) {
  // A context whose target could not be made fails every drawing object.
  cairo_surface_t* broken = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, -1, -1);
  cairo_t* cairo = cairo_create(broken);
  {
    CairoGraphicsContext context(cairo, 10);
    Colour red = Colour::rgb(1, 0, 0);
    EXPECT_EQ(context.drawAxialGradient(red, red, {0, 0, 10, 10}), kGradientOutOfMemory);
  }
  cairo_destroy(cairo);
  cairo_surface_destroy(broken);
}

TEST_F(CairoGraphicsContextTest, OffscreenImageCompositesSourceOverAtOpacity) {
  auto view = frame(60, 30);
  GraphicsContext& context = view->context();
  context.fillRect({0, 0, 60, 30}, Colour::rgb(0, 0, 1));
  std::unique_ptr<OffscreenImage> cell = context.makeImage({20, 10});
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->size(), (Size{20, 10}));
  cell->context().fillRect({0, 0, 20, 5}, Colour::rgb(1, 0, 0));  // its lower half only
  context.drawImage(*cell, Point{10, 10}, 0.5f);
  EXPECT_TRUE(near(at(*view, 15, 12), {128, 0, 127, 255}));
  EXPECT_TRUE(near(at(*view, 15, 17), {0, 0, 255, 255}));  // the transparent half
  EXPECT_TRUE(near(at(*view, 5, 12), {0, 0, 255, 255}));
  context.drawImage(*cell, Point{40, 10}, 1.0f);
  EXPECT_TRUE(near(at(*view, 45, 12), {255, 0, 0, 255}));
}

TEST_F(CairoGraphicsContextTest, HiDpiImagesHoldTwicePixelsAndDrawCrisp) {
  auto view = frame(40, 20, 2);
  EXPECT_EQ(view->pixelWidth(), 80);
  EXPECT_EQ(view->pixelHeight(), 40);
  GraphicsContext& context = view->context();
  EXPECT_EQ(context.deviceScale(), 2);
  auto cell = context.makeImage({10, 10});
  ASSERT_TRUE(cell);
  auto* cairoCell = static_cast<CairoImage*>(cell.get());
  EXPECT_EQ(cairoCell->pixelWidth(), 20);
  // A half-point line in the cell is one device pixel wide, not blurred over two.
  cell->context().fillRect({0, 0, 0.5f, 10}, Colour::rgb(1, 1, 1));
  context.drawImage(*cell, Point{0, 0}, 1);
  EXPECT_TRUE(near(test::rgba(view->pixel(0, 30)), {255, 255, 255, 255}));
  EXPECT_TRUE(near(test::rgba(view->pixel(1, 30)), {0, 0, 0, 0}));
}

// Columns of the frame that hold any ink of the colour in a band of rows.
std::pair<int, int> inkColumns(const CairoImage& image, int fromRow, int toRow) {
  int first = -1, last = -1;
  for (int column = 0; column < image.pixelWidth(); ++column) {
    for (int row = fromRow; row < toRow; ++row) {
      if ((image.pixel(column, row) >> 24) > 64) {
        if (first < 0) first = column;
        last = column;
        break;
      }
    }
  }
  return {first, last};
}

TEST_F(CairoGraphicsContextTest, TextIsDrawnInItsColourWrappedAndAligned) {
  TextAttributes attributes;
  attributes.colour = Colour::rgb(0, 1, 0);
  auto left = frame(200, 60);
  left->context().drawText("Dentist", {10, 0, 180, 60}, attributes);
  // From the top of the rectangle: ink in the top rows, none at the bottom.
  auto [first, last] = inkColumns(*left, 0, 20);
  EXPECT_GE(first, 10);
  EXPECT_LE(first, 14);
  EXPECT_LT(last, 100);
  EXPECT_EQ(inkColumns(*left, 25, 60).first, -1);
  // Its strongest pixel is the attributes' colour.
  Rgba strongest{0, 0, 0, 0};
  for (int column = first; column <= last; ++column) {
    for (int row = 0; row < 20; ++row) {
      Rgba pixel = test::rgba(left->pixel(column, row));
      if (pixel.a > strongest.a) strongest = pixel;
    }
  }
  EXPECT_GT(strongest.a, 200);
  EXPECT_TRUE(near(strongest, {0, 255, 0, strongest.a}));

  attributes.alignment = TextAttributes::Alignment::Right;
  auto right = frame(200, 60);
  right->context().drawText("Dentist", {10, 0, 180, 60}, attributes);
  auto [rightFirst, rightLast] = inkColumns(*right, 0, 20);
  EXPECT_GE(rightLast, 183);
  EXPECT_LT(rightLast, 190);
  EXPECT_GT(rightFirst, 100);

  // Wrapped at a word boundary onto a second line, and cut where the rectangle ends.
  attributes.alignment = TextAttributes::Alignment::Natural;
  auto wrapped = frame(200, 60);
  wrapped->context().drawText("Dentist appointment downtown", {0, 30, 80, 30}, attributes);
  EXPECT_NE(inkColumns(*wrapped, 0, 14).first, -1);
  EXPECT_NE(inkColumns(*wrapped, 15, 30).first, -1);
  EXPECT_EQ(inkColumns(*wrapped, 30, 60).first, -1);
  EXPECT_LE(inkColumns(*wrapped, 0, 30).second, 80);
}

TEST_F(CairoGraphicsContextTest, TextThatIsNoUtf8IsStillDrawn) {
  TextAttributes attributes;
  auto image = frame(100, 20);
  image->context().drawText(std::string("Caf\xe9 \xff", 6), {0, 0, 100, 20}, attributes);
  EXPECT_NE(inkColumns(*image, 0, 20).first, -1);
}

TEST_F(CairoGraphicsContextTest, PngBytesKeepOpaqueTranslucentAndClearPixels) {
  auto image = frame(4, 1);
  GraphicsContext& context = image->context();
  context.fillRect({0, 0, 1, 1}, Colour::rgb(1, 0.5, 0.25));
  context.fillRect({1, 0, 1, 1}, Colour::rgb(0.2, 0.4, 0.6, 0.5));
  context.fillRect({2, 0, 1, 1}, Colour::rgb(0.9, 0.1, 0.7, 0.1));
  // The fourth pixel stays clear.
  test::TempDir folder;
  const std::string path = folder.file("pixels.png");
  folder.write("pixels.png", *image->pngBytes());
  auto read = CairoImage::readPng(path);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->pixel(0, 0), image->pixel(0, 0));  // opaque: exactly
  for (int column = 1; column < 4; ++column)
    EXPECT_TRUE(near(test::rgba(read->pixel(column, 0)), test::rgba(image->pixel(column, 0)), 1))
        << column;
  EXPECT_EQ(read->pixel(3, 0), 0u);
}

TEST_F(CairoGraphicsContextTest, DecodedPicturesDrawScaledAndBadBytesGiveNone) {
  // A 4 × 2 picture: left half red, right half blue, as a PNG file's bytes.
  auto source = frame(4, 2);
  source->context().fillRect({0, 0, 2, 2}, Colour::rgb(1, 0, 0));
  source->context().fillRect({2, 0, 2, 2}, Colour::rgb(0, 0, 1));
  std::optional<std::string> png = source->pngBytes();
  ASSERT_TRUE(png);

  PixbufImageDecoder decoder;
  std::shared_ptr<Image> picture = decoder.decode(*png);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->size(), (Size{4, 2}));
  auto view = frame(100, 50);
  view->context().drawImage(*picture, Rect{10, 10, 80, 20}, 1);
  EXPECT_TRUE(near(at(*view, 20, 20), {255, 0, 0, 255}));
  EXPECT_TRUE(near(at(*view, 80, 20), {0, 0, 255, 255}));
  EXPECT_TRUE(near(at(*view, 50, 35), {0, 0, 0, 0}));

  EXPECT_FALSE(decoder.decode(""));
  EXPECT_FALSE(decoder.decode("not a picture at all"));
  EXPECT_FALSE(decoder.decode(png->substr(0, png->size() / 2)));
  auto huge = frame(9000, 1);
  EXPECT_FALSE(decoder.decode(*huge->pngBytes()));
}

}  // namespace
}  // namespace tw
