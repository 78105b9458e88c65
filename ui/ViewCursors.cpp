/*
 * Picks the cursor for a point and turns pointer moves into enter and exit calls on the owners of
 * tracking rectangles. Cursor rectangles are replaced as a whole on a rebuild, while a tracking
 * rectangle stays until its tag is removed and remembers which side the pointer was last on.
 */
#include "ui/ViewCursors.h"

#include <algorithm>

namespace tw {

void ViewCursors::addCursorRect(const Rect& rect, Cursor cursor) {
  if (rect.width <= 0 || rect.height <= 0) return;
  cursorRects_.push_back({rect, cursor});
}

void ViewCursors::rebuildCursorRects(const std::function<void()>& reset) {
  cursorRects_.clear();
  // Set before reset runs, so an invalidation made inside it is kept.
  cursorRectsValid_ = true;
  if (reset) reset();
}

Cursor ViewCursors::cursorAt(Point point) const {
  if (!pushed_.empty()) return pushed_.back();
  for (auto it = cursorRects_.rbegin(); it != cursorRects_.rend(); ++it) {
    if (it->rect.contains(point)) return it->cursor;
  }
  return Cursor::Arrow;
}

int ViewCursors::addTrackingRect(const Rect& rect, TrackingRectOwner& owner, bool assumeInside) {
  int tag = nextTag_++;
  trackingRects_.push_back({tag, rect, &owner, assumeInside});
  return tag;
}

void ViewCursors::removeTrackingRect(int tag) {
  std::erase_if(trackingRects_, [tag](const TrackingRect& r) { return r.tag == tag; });
}

void ViewCursors::pointerMoved(std::optional<Point> point) {
  pointer_ = point;
  // Work on the tags: an owner told of a crossing may add or remove rectangles.
  std::vector<int> tags;
  for (const auto& r : trackingRects_) tags.push_back(r.tag);
  for (int tag : tags) {
    auto it = std::find_if(trackingRects_.begin(), trackingRects_.end(),
                           [tag](const TrackingRect& r) { return r.tag == tag; });
    if (it == trackingRects_.end()) continue;
    // No point counts as outside, so leaving the view exits each rectangle still entered.
    bool inside = point && it->rect.contains(*point);
    if (inside == it->inside) continue;
    // Stored before the call, with the owner copied out: the callback may grow or shrink the
    // vector, which invalidates the iterator.
    it->inside = inside;
    TrackingRectOwner* owner = it->owner;
    if (inside) {
      owner->mouseEntered();
    } else {
      owner->mouseExited();
    }
  }
}

}  // namespace tw
