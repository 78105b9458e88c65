#include "backends/cairo/PixbufImageInfo.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace tw {

namespace {

struct Prepared {
  int width = 0, height = 0;
  bool seen = false;
};

void onSizePrepared(GdkPixbufLoader*, int width, int height, gpointer data) {
  auto* prepared = static_cast<Prepared*>(data);
  prepared->width = width;
  prepared->height = height;
  prepared->seen = true;
}

}  // namespace

std::optional<Size> PixbufImageInfo::pixelSize(std::string_view bytes) const {
  if (bytes.empty()) return std::nullopt;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  Prepared prepared;
  g_signal_connect(loader, "size-prepared", G_CALLBACK(onSizePrepared), &prepared);
  GError* error = nullptr;
  bool written = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()),
                                         bytes.size(), &error);
  if (error) g_clear_error(&error);
  gdk_pixbuf_loader_close(loader, &error);
  if (error) g_clear_error(&error);
  g_object_unref(loader);
  if (!written || !prepared.seen || prepared.width <= 0 || prepared.height <= 0)
    return std::nullopt;
  return Size{static_cast<float>(prepared.width), static_cast<float>(prepared.height)};
}

}  // namespace tw
