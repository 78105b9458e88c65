// CairoImage: an image on a Cairo ARGB surface, decoded or drawn off screen, and its PNG form.
#pragma once

#include <cairo.h>

#include <memory>
#include <optional>
#include <string>

#include "backends/cairo/CairoGraphicsContext.h"
#include "ui/OffscreenImage.h"

namespace tw {

class CairoImage : public OffscreenImage {
 public:
  // A transparent image of the size in points, holding size × scale pixels; none when the
  // size is not positive or the surface cannot be made.
  static std::unique_ptr<CairoImage> create(Size size, float scale = 1);
  // The picture of a PNG file at scale 1; none when it cannot be read.
  static std::unique_ptr<CairoImage> readPng(const std::string& path);
  // Takes the surface (one reference); its pixel size is the image's size in points.
  explicit CairoImage(cairo_surface_t* surface, Size size);
  ~CairoImage() override;
  CairoImage(const CairoImage&) = delete;
  CairoImage& operator=(const CairoImage&) = delete;

  Size size() const override { return size_; }
  // Made on first use; draws into the surface with the origin at the bottom left.
  GraphicsContext& context() override;
  CairoGraphicsContext& cairoContext();

  cairo_surface_t* surface() const { return surface_; }
  int pixelWidth() const;
  int pixelHeight() const;
  // The pixel at (column, row), rows counted from the top, as non-premultiplied 0xAARRGGBB.
  std::uint32_t pixel(int column, int row) const;
  // The PNG file's bytes; none when Cairo cannot write them.
  std::optional<std::string> pngBytes() const;

 private:
  cairo_surface_t* surface_;
  Size size_;
  std::unique_ptr<CairoGraphicsContext> context_;
  cairo_t* cairo_ = nullptr;
};

}  // namespace tw
