// BezierPath: a path of lines and circular arcs in view coordinates, built as NSBezierPath builds
// it.
#pragma once

#include <vector>

#include "base/Rect.h"

namespace tw {

class BezierPath {
 public:
  struct Element {
    enum class Kind { Move, Line, Arc, Close };
    Kind kind = Kind::Move;
    Point point;  // Move and Line: the point; Arc: where the arc ends
    // Arc: a circle's centre and radius, from angle1 to angle2 (radians, counter-clockwise
    // from the x axis when increasing is set, clockwise otherwise).
    Point centre;
    float radius = 0;
    double angle1 = 0, angle2 = 0;
    bool increasing = true;
  };

  // bezierPathWithRoundedRectangle:withRadius:: starts at the middle of the top edge and
  // rounds the corners counter-clockwise with tangent arcs; the radius is not limited by the
  // rectangle's size.
  static BezierPath roundedRectangle(const Rect& rect, float radius);

  void moveTo(Point point);
  void lineTo(Point point);
  // appendBezierPathWithArcFromPoint:toPoint:radius:: a line from the current point to where
  // a circle of the radius touches the line from the current point to point1, then the arc to
  // where it touches the line from point1 to point2. Where the two lines are one (or the
  // radius is not positive), a line to point1. Without a current point, a move to point1.
  void appendArcFromPoint(Point point1, Point point2, float radius);
  void close();

  const std::vector<Element>& elements() const { return elements_; }
  bool empty() const { return elements_.empty(); }
  // The point the next element starts from, if any.
  bool hasCurrentPoint() const { return hasCurrent_; }
  Point currentPoint() const { return current_; }

 private:
  std::vector<Element> elements_;
  Point current_, subpathStart_;
  bool hasCurrent_ = false;
};

}  // namespace tw
