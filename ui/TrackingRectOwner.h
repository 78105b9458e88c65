// TrackingRectOwner: told when the pointer enters or leaves one of its tracking rectangles.
#pragma once

namespace tw {

// Told when the pointer enters or leaves one of its tracking rectangles.
class TrackingRectOwner {
 public:
  virtual void mouseEntered() = 0;
  virtual void mouseExited() = 0;

 protected:
  ~TrackingRectOwner() = default;
};

}  // namespace tw
