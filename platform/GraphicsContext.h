// GraphicsContext: where a view draws, in its own coordinates (origin bottom left, y upward).
#pragma once

#include "platform/Colour.h"
#include "platform/Rect.h"

namespace tw {

class GraphicsContext {
 public:
  virtual ~GraphicsContext() = default;
  // Replaces what lies under the rectangle by the colour, alpha included (NSRectFill's copy).
  virtual void fillRect(const Rect& rect, const Colour& colour) = 0;
};

}  // namespace tw
