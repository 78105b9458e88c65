/*
 * Keeps a list of whole-point rectangles, none of which lies inside another. add keeps that rule,
 * though rectangles may still overlap. clippedTo builds its result through add, so the cut pieces
 * are rounded and filtered again.
 */
#include "ui/DirtyRegion.h"

#include <algorithm>
#include <cmath>

namespace tw {
namespace {

bool inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.maxX() <= outer.maxX() &&
         inner.maxY() <= outer.maxY();
}

Rect unite(const Rect& a, const Rect& b) {
  const float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
  return {x, y, std::max(a.maxX(), b.maxX()) - x, std::max(a.maxY(), b.maxY()) - y};
}

}  // namespace

void DirtyRegion::add(const Rect& rect) {
  // Negated so that a NaN size is refused too.
  if (!(rect.width > 0 && rect.height > 0)) return;
  const float x = std::floor(rect.x), y = std::floor(rect.y);
  // Rounds outward: x 1.2 with width 2 ends at 3.2, so it becomes 1 to 4, width 3.
  const Rect whole{x, y, std::ceil(rect.maxX()) - x, std::ceil(rect.maxY()) - y};
  for (const Rect& kept : rects_)
    if (inside(whole, kept)) return;
  std::erase_if(rects_, [&](const Rect& kept) { return inside(kept, whole); });
  rects_.push_back(whole);
  // The 257th rectangle folds the list into one.
  if (rects_.size() > kMaxRects) rects_.assign(1, bounds());
}

Rect DirtyRegion::bounds() const {
  if (rects_.empty()) return {};
  Rect all = rects_.front();
  for (const Rect& rect : rects_) all = unite(all, rect);
  return all;
}

bool DirtyRegion::intersects(const Rect& rect) const {
  if (!(rect.width > 0 && rect.height > 0)) return false;
  return std::any_of(rects_.begin(), rects_.end(), [&](const Rect& r) {
    // Strict comparisons, so rectangles that only share an edge do not intersect.
    return rect.x < r.maxX() && r.x < rect.maxX() && rect.y < r.maxY() && r.y < rect.maxY();
  });
}

DirtyRegion DirtyRegion::clippedTo(const Rect& rect) const {
  DirtyRegion cut;
  for (const Rect& r : rects_) {
    const float x = std::max(r.x, rect.x), y = std::max(r.y, rect.y);
    // Where the two do not meet, the width or height is zero or negative and add drops the piece.
    cut.add({x, y, std::min(r.maxX(), rect.maxX()) - x, std::min(r.maxY(), rect.maxY()) - y});
  }
  return cut;
}

BezierPath DirtyRegion::path() const {
  BezierPath path;
  for (const Rect& r : rects_) {
    path.moveTo({r.x, r.y});
    path.lineTo({r.maxX(), r.y});
    path.lineTo({r.maxX(), r.maxY()});
    path.lineTo({r.x, r.maxY()});
    path.close();
  }
  return path;
}

}  // namespace tw
