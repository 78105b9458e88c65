/*
 * Keeps a picture in a Caïro image surface, made blank or read from a PNG file, and gives its
 * pixels back singly or as PNG bytes. Sizes are in points, while the surface counts pixels; its
 * device scale links the two. Drawing goes through one context made on demand, and the reading
 * methods flush the surface before they touch its memory. Cairo stores colours multiplied by
 * alpha, so both ways out divide it away again.
 */
#include "backends/cairo/CairoImage.h"

#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tw {

namespace {

// libpng calls this with each piece of output; the io pointer is the string that pngBytes
// registered.
void appendPngBytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}

// A string needs no flushing, but null would make libpng use its default flush, which takes the io
// pointer for a FILE.
void flushNothing(png_structp) {}

// One row of Cairo's premultiplied native-endian ARGB as PNG's straight RGBA.
void unpremultiplyRow(const unsigned char* from, int width, png_byte* to) {
  for (int x = 0; x < width; ++x) {
    std::uint32_t argb;
    // Read as a whole integer, so the shifts below find the same channels on either byte order.
    std::memcpy(&argb, from + 4 * x, 4);
    const std::uint32_t alpha = argb >> 24;
    png_byte* pixel = to + 4 * x;
    pixel[3] = static_cast<png_byte>(alpha);
    // Nothing of the colour survives at alpha 0, and the division below would be by zero.
    if (alpha == 0) {
      pixel[0] = pixel[1] = pixel[2] = 0;
      continue;
    }
    if (alpha == 255) {  // opaque (most of a picture): the colour as it is, without dividing
      pixel[0] = static_cast<png_byte>(argb >> 16);
      pixel[1] = static_cast<png_byte>(argb >> 8);
      pixel[2] = static_cast<png_byte>(argb);
      continue;
    }
    // Adding half of alpha rounds to the nearest value: a stored 64 at alpha 128 gives (16320 +
    // 64) / 128 = 128. The result fits a byte because a premultiplied channel is no larger than
    // its alpha.
    const auto straight = [alpha](std::uint32_t c) {
      return static_cast<png_byte>((c * 255 + alpha / 2) / alpha);
    };
    pixel[0] = straight((argb >> 16) & 0xff);
    pixel[1] = straight((argb >> 8) & 0xff);
    pixel[2] = straight(argb & 0xff);
  }
}

}  // namespace

std::unique_ptr<CairoImage> CairoImage::create(Size size, float scale) {
  // Written as negated comparisons so that NaN is refused too.
  if (!(size.width > 0) || !(size.height > 0) || !(scale > 0)) return nullptr;
  // Rounds up so that a partly covered pixel is kept: 100.5 points at scale 1 take 101 pixels. The
  // small subtraction keeps a product just above a whole number through rounding from costing an
  // extra pixel.
  double pixelsWide = std::ceil(double(size.width) * scale - 1e-6);
  double pixelsHigh = std::ceil(double(size.height) * scale - 1e-6);
  if (pixelsWide > 32767 || pixelsHigh > 32767) return nullptr;  // Cairo's limit
  cairo_surface_t* surface = cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, static_cast<int>(pixelsWide), static_cast<int>(pixelsHigh));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  // Lets drawing use points: an image of 100 × 50 points at scale 2 has 200 × 100 pixels.
  cairo_surface_set_device_scale(surface, scale, scale);
  return std::make_unique<CairoImage>(surface, size);
}

std::unique_ptr<CairoImage> CairoImage::readPng(const std::string& path) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  // pixel reads the top byte as alpha, which RGB24 leaves undefined, and pngBytes refuses other
  // formats than ARGB32.
  if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
    // Pictures without alpha come as RGB24: copy them into an ARGB surface, opaque.
    cairo_surface_t* argb =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface),
                                   cairo_image_surface_get_height(surface));
    cairo_t* cairo = cairo_create(argb);
    cairo_set_source_surface(cairo, surface, 0, 0);
    cairo_paint(cairo);
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    surface = argb;
  }
  Size size{static_cast<float>(cairo_image_surface_get_width(surface)),
            static_cast<float>(cairo_image_surface_get_height(surface))};
  return std::make_unique<CairoImage>(surface, size);
}

CairoImage::CairoImage(cairo_surface_t* surface, Size size) : surface_(surface), size_(size) {}

CairoImage::~CairoImage() {
  // The context goes first: its destructor restores the state of cairo_ and gives up its own
  // reference. cairo_ is null when nothing asked for a context.
  context_.reset();
  if (cairo_) cairo_destroy(cairo_);
  cairo_surface_destroy(surface_);
}

GraphicsContext& CairoImage::context() {
  return cairoContext();
}

// Hands out the same context each time, so a clip or an unpaired save left by one user is still
// there for the next. It gets the height in points, as the surface's device scale already turns
// points into pixels.
CairoGraphicsContext& CairoImage::cairoContext() {
  if (!context_) {
    cairo_ = cairo_create(surface_);
    context_ = std::make_unique<CairoGraphicsContext>(cairo_, size_.height);
  }
  return *context_;
}

int CairoImage::pixelWidth() const {
  return cairo_image_surface_get_width(surface_);
}
int CairoImage::pixelHeight() const {
  return cairo_image_surface_get_height(surface_);
}

// Returns 0 outside the image, the same as for a fully transparent pixel. A stored 0x80400000
// comes back as 0x80800000, and opaque pixels come back unchanged.
std::uint32_t CairoImage::pixel(int column, int row) const {
  if (column < 0 || row < 0 || column >= pixelWidth() || row >= pixelHeight()) return 0;
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  int stride = cairo_image_surface_get_stride(surface_);
  std::uint32_t argb = *reinterpret_cast<const std::uint32_t*>(data + row * stride + column * 4);
  std::uint32_t alpha = argb >> 24;
  if (alpha == 0) return 0;
  auto unpremultiply = [alpha](std::uint32_t c) { return (c * 255 + alpha / 2) / alpha; };
  std::uint32_t r = unpremultiply((argb >> 16) & 0xff), g = unpremultiply((argb >> 8) & 0xff),
                b = unpremultiply(argb & 0xff);
  return alpha << 24 | r << 16 | g << 8 | b;
}

std::optional<std::string> CairoImage::pngBytes() const {
  // Written with libpng at zlib's fastest level: Cairo's own writer takes the slowest, several
  // times the time for files about a quarter smaller. Rows go unfiltered: the timeline's flat
  // areas and sharp edges compress better that way at this level (on the demo store 90 KB
  // against 113 KB with the Sub filter), and in less time.
  cairo_surface_flush(surface_);
  if (cairo_image_surface_get_format(surface_) != CAIRO_FORMAT_ARGB32) return std::nullopt;
  const int width = cairo_image_surface_get_width(surface_);
  const int height = cairo_image_surface_get_height(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  if (!data || width <= 0 || height <= 0) return std::nullopt;

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  std::string bytes;
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 4);
  // An error in the libpng calls below jumps back here with a non-zero value; the structures are
  // freed and the bytes written so far dropped. bytes and row are declared before this point so
  // that the jump skips no destructor.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return std::nullopt;
  }
  png_set_write_fn(png, &bytes, appendPngBytes, flushNothing);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    // Converts into a separate row buffer, leaving the surface premultiplied for further drawing.
    // The stride is used since Cairo may pad its rows.
    unpremultiplyRow(data + static_cast<std::ptrdiff_t>(y) * stride, width, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

}  // namespace tw
