#include "backends/cairo/PixbufImageDecoder.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>

#include "backends/cairo/CairoImage.h"
#include "ui/ImageHeader.h"

namespace tw {

namespace {

struct SizeCheck {
  long width = 0, height = 0;  // as the header says
  Size fitIn;
  bool differs = false;
};

// The loader's size must be the header's (a loader that reads it otherwise decodes nothing);
// the picture is decoded at the size it is drawn.
void onSizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
  auto* check = static_cast<SizeCheck*>(data);
  if (width != check->width || height != check->height) {
    check->differs = true;
    gdk_pixbuf_loader_set_size(loader, 1, 1);  // decode nothing worth keeping
    return;
  }
  if (check->fitIn.width >= 1 && check->fitIn.height >= 1) {
    double factor =
        std::min({1.0, double(check->fitIn.width) / width, double(check->fitIn.height) / height});
    if (factor < 1) {
      gdk_pixbuf_loader_set_size(loader, std::max(1, static_cast<int>(std::lround(width * factor))),
                                 std::max(1, static_cast<int>(std::lround(height * factor))));
    }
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

std::shared_ptr<Image> PixbufImageDecoder::decode(std::string_view bytes, Size fitIn) const {
  std::optional<ImageHeader> header = ImageHeader::probeDecodable(bytes);
  if (!header) return nullptr;
  // The loader of the format the header shows, never one chosen by guessing from the content.
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(header->formatName(), nullptr);
  if (!loader) return nullptr;  // no loader for it installed (WebP)
  SizeCheck check{header->width, header->height, fitIn};
  g_signal_connect(loader, "size-prepared", G_CALLBACK(onSizePrepared), &check);
  std::string_view decoded = bytes.substr(0, header->decodedLength);
  bool written = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(decoded.data()),
                                         decoded.size(), nullptr);
  if (written && header->format == ImageHeader::Format::Gif) {
    // The first frame ends the picture.
    static const guchar kTrailer = 0x3B;
    written = gdk_pixbuf_loader_write(loader, &kTrailer, 1, nullptr);
  }
  bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  std::shared_ptr<Image> image;
  GdkPixbuf* pixbuf =
      written && closed && !check.differs ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (pixbuf) {
    GdkPixbuf* upright = gdk_pixbuf_apply_embedded_orientation(pixbuf);
    image = imageFromPixbuf(upright ? upright : pixbuf);
    if (upright) g_object_unref(upright);
  }
  g_object_unref(loader);
  return image;
}

}  // namespace tw
