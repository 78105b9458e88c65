#include "backends/cairo/CairoImage.h"

#include <cmath>

namespace tw {

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::unique_ptr<CairoImage> CairoImage::create(Size size, float scale) {
  if (!(size.width > 0) || !(size.height > 0) || !(scale > 0)) return nullptr;
  double pixelsWide = std::ceil(double(size.width) * scale - 1e-6);
  double pixelsHigh = std::ceil(double(size.height) * scale - 1e-6);
  if (pixelsWide > 32767 || pixelsHigh > 32767) return nullptr;  // Cairo's limit
  cairo_surface_t* surface = cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, static_cast<int>(pixelsWide), static_cast<int>(pixelsHigh));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_surface_set_device_scale(surface, scale, scale);
  return std::make_unique<CairoImage>(surface, size);
}

std::unique_ptr<CairoImage> CairoImage::readPng(const std::string& path) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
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
  context_.reset();
  if (cairo_) cairo_destroy(cairo_);
  cairo_surface_destroy(surface_);
}

GraphicsContext& CairoImage::context() {
  return cairoContext();
}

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
  cairo_surface_flush(surface_);
  std::string bytes;
  if (cairo_surface_write_to_png_stream(surface_, appendBytes, &bytes) != CAIRO_STATUS_SUCCESS) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace tw
