// Image: a picture the drawing context can composite, decoded from bytes or drawn off screen.
#pragma once

#include "base/Rect.h"

namespace tw {

class Image {
 public:
  virtual ~Image() = default;
  // The size in points (an off-screen image of a HiDPI screen holds more pixels than that).
  virtual Size size() const = 0;
};

}  // namespace tw
