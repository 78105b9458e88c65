// GraphicsContext: where a view draws, in its own coordinates (origin bottom left, y upward).
#pragma once

#include <memory>
#include <string_view>

#include "base/Colour.h"
#include "base/Rect.h"
#include "ui/BezierPath.h"
#include "ui/Image.h"
#include "ui/OffscreenImage.h"
#include "ui/TextLayout.h"

namespace tw {

// The answer of drawAxialGradient when a drawing object cannot be made (memFullErr).
inline constexpr int kGradientOutOfMemory = -108;

class GraphicsContext {
 public:
  virtual ~GraphicsContext() = default;

  // Replaces what lies under the rectangle by the colour, alpha included (NSRectFill's copy).
  virtual void fillRect(const Rect& rect, const Colour& colour) = 0;
  // Paints the colour over what lies under the rectangle (source-over).
  virtual void blendRect(const Rect& rect, const Colour& colour) = 0;

  // The graphics state: the clip; save and restore pair up, and a context restores what is
  // left saved when it ends.
  virtual void save() = 0;
  virtual void restore() = 0;
  // Narrows the clip to the inside of the path (non-zero winding), or of the rectangle.
  virtual void clip(const BezierPath& path) = 0;
  virtual void clipToRect(const Rect& rect) = 0;

  // Source-over, with the colour's alpha.
  virtual void fill(const BezierPath& path, const Colour& colour) = 0;
  virtual void stroke(const BezierPath& path, const Colour& colour, float lineWidth = 1) = 0;

  // Fills the rectangle with a horizontal blend from start at its left edge to end at its
  // right edge, fully opaque whatever the colours' alpha. Answers 0, or kGradientOutOfMemory
  // (drawing nothing) when the drawing objects cannot be made.
  virtual int drawAxialGradient(const Colour& start, const Colour& end, const Rect& rect) = 0;

  // Draws the text wrapped at word boundaries inside the rectangle, from its top, in the
  // attributes' font, colour, halo and alignment; only the lines that fit in the rectangle are
  // drawn (at least one), and where text was left out the last of them ends in an ellipsis.
  virtual void drawText(std::string_view text, const Rect& rect,
                        const TextAttributes& attributes) = 0;

  // Composites the whole image scaled into the rectangle, source-over at the opacity.
  virtual void drawImage(const Image& image, const Rect& rect, float opacity) = 0;
  // The image at its own size with its bottom left corner at the point.
  void drawImage(const Image& image, Point origin, float opacity) {
    Size size = image.size();
    drawImage(image, Rect{origin.x, origin.y, size.width, size.height}, opacity);
  }

  // A transparent off-screen image of the size (points) at this context's device scale, to
  // draw into and composite here; none when it cannot be made.
  virtual std::unique_ptr<OffscreenImage> makeImage(Size size) = 0;
  // Pixels per point of the destination (2 on a HiDPI screen).
  virtual float deviceScale() const = 0;
};

}  // namespace tw
