#include "backends/cairo/PixbufImageDecoder.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "backends/cairo/CairoImage.h"

namespace tw {

namespace {

constexpr int kLargestSide = 8192;

struct SizeCheck {
  bool tooLarge = false;
};

void onSizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
  if (width > kLargestSide || height > kLargestSide || width <= 0 || height <= 0) {
    static_cast<SizeCheck*>(data)->tooLarge = true;
    gdk_pixbuf_loader_set_size(loader, 1, 1);  // decode nothing worth keeping
  }
}

// Copies the pixbuf's pixels into a premultiplied ARGB surface of the same size.
std::shared_ptr<Image> imageFromPixbuf(GdkPixbuf* pixbuf) {
  int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
  int channels = gdk_pixbuf_get_n_channels(pixbuf);
  if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
      gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || (channels != 3 && channels != 4)) {
    return nullptr;
  }
  std::unique_ptr<CairoImage> image =
      CairoImage::create({static_cast<float>(width), static_cast<float>(height)});
  if (!image) return nullptr;
  cairo_surface_t* surface = image->surface();
  cairo_surface_flush(surface);
  unsigned char* out = cairo_image_surface_get_data(surface);
  int outStride = cairo_image_surface_get_stride(surface);
  const guchar* in = gdk_pixbuf_read_pixels(pixbuf);
  int inStride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int row = 0; row < height; ++row) {
    const guchar* source = in + static_cast<std::ptrdiff_t>(row) * inStride;
    auto* target =
        reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(row) * outStride);
    for (int column = 0; column < width; ++column, source += channels) {
      std::uint32_t alpha = channels == 4 ? source[3] : 255;
      auto premultiply = [alpha](std::uint32_t c) { return (c * alpha + 127) / 255; };
      target[column] = alpha << 24 | premultiply(source[0]) << 16 | premultiply(source[1]) << 8 |
                       premultiply(source[2]);
    }
  }
  cairo_surface_mark_dirty(surface);
  return std::shared_ptr<Image>(std::move(image));
}

}  // namespace

std::shared_ptr<Image> PixbufImageDecoder::decode(std::string_view bytes) const {
  if (bytes.empty()) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  SizeCheck check;
  g_signal_connect(loader, "size-prepared", G_CALLBACK(onSizePrepared), &check);
  bool written = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()),
                                         bytes.size(), nullptr);
  bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  std::shared_ptr<Image> image;
  GdkPixbuf* pixbuf =
      written && closed && !check.tooLarge ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (pixbuf) {
    GdkPixbuf* upright = gdk_pixbuf_apply_embedded_orientation(pixbuf);
    image = imageFromPixbuf(upright ? upright : pixbuf);
    if (upright) g_object_unref(upright);
  }
  g_object_unref(loader);
  return image;
}

}  // namespace tw
