// ViewCursors: a view's cursor rectangles and tracking rectangles, kept as plain data.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "base/Rect.h"
#include "ui/TrackingRectOwner.h"

namespace tw {

// The pointer shapes a view asks for over parts of itself. The GTK host shows the desktop
// cursor theme's "grab", "grabbing" and "se-resize" for the three hand and resize shapes.
enum class Cursor { Arrow, OpenHand, ClosedHand, SouthEastResize };

struct CursorRect {
  Rect rect;
  Cursor cursor = Cursor::Arrow;
};

struct TrackingRect {
  int tag = 0;
  Rect rect;
  TrackingRectOwner* owner = nullptr;  // not owned; removes its rectangle before it goes
  bool inside = false;                 // the pointer is taken to be inside
};

// All in the view's coordinates (origin bottom left, y upward). Main thread only.
class ViewCursors {
 public:
  // Cursor rectangles are set by the view's resetCursorRects, which runs again after
  // invalidateCursorRects, before the rectangles are next read.
  void addCursorRect(const Rect& rect, Cursor cursor);
  void discardCursorRects() { cursorRects_.clear(); }
  const std::vector<CursorRect>& cursorRects() const { return cursorRects_; }
  void invalidateCursorRects() { cursorRectsValid_ = false; }
  bool cursorRectsValid() const { return cursorRectsValid_; }
  // Discards the rectangles and lets the function add them anew.
  void rebuildCursorRects(const std::function<void()>& reset);

  // A cursor shown whatever the rectangles say, until popped (a drag in progress).
  void pushCursor(Cursor cursor) { pushed_.push_back(cursor); }
  void popCursor() {
    if (!pushed_.empty()) pushed_.pop_back();
  }
  // The cursor for the pointer at the point: the pushed one, else the last rectangle added
  // that holds the point, else the arrow.
  Cursor cursorAt(Point point) const;

  // Answers the new rectangle's tag (1, 2, ...); assumeInside starts it as entered.
  int addTrackingRect(const Rect& rect, TrackingRectOwner& owner, bool assumeInside);
  void removeTrackingRect(int tag);
  const std::vector<TrackingRect>& trackingRects() const { return trackingRects_; }

  // The pointer moved to the point (none: it left the view); owners of the rectangles it
  // entered or left are told, in the order the rectangles were added.
  void pointerMoved(std::optional<Point> point);
  // The pointer's last known place in the view, or none.
  std::optional<Point> pointerLocation() const { return pointer_; }

 private:
  std::vector<CursorRect> cursorRects_;
  bool cursorRectsValid_ = false;
  std::vector<Cursor> pushed_;
  std::vector<TrackingRect> trackingRects_;
  int nextTag_ = 1;
  std::optional<Point> pointer_;
};

}  // namespace tw
