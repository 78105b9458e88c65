// DirtyRegion: the rectangles of a view marked for drawing again, kept apart rather than merged
// into their bounding box, so that a paint touches only what was marked.
#pragma once

#include <cstddef>
#include <vector>

#include "base/Rect.h"
#include "ui/BezierPath.h"

namespace tw {

class DirtyRegion {
 public:
  // Past this many rectangles the region becomes their bounding box: testing every cell
  // against very many rectangles would cost more than drawing a few cells too many.
  static constexpr std::size_t kMaxRects = 256;

  // Adds a rectangle rounded out to whole points (so that clipping to it keeps the pixels of
  // a full paint); nothing for an empty one or one inside a rectangle already there.
  void add(const Rect& rect);
  void clear() { rects_.clear(); }
  bool empty() const { return rects_.empty(); }
  const std::vector<Rect>& rects() const { return rects_; }
  // The smallest rectangle around every rectangle of the region (empty when it is).
  Rect bounds() const;
  // Whether a rectangle of positive size overlaps one of the region's.
  bool intersects(const Rect& rect) const;
  // The region cut to a rectangle (a view's bounds).
  DirtyRegion clippedTo(const Rect& rect) const;
  // The rectangles as one path, for clipping (all drawn the same way round, so that with the
  // non-zero rule overlapping ones make their union).
  BezierPath path() const;

 private:
  std::vector<Rect> rects_;
};

}  // namespace tw
