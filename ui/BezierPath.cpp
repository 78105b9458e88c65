/*
 * Records a path as a list of elements while tracking the current point and the start of the
 * subpath. Corners are computed from tangent geometry: each becomes a line to the first tangent
 * point and an arc to the second, from which the next element goes on.
 */
#include "ui/BezierPath.h"

#include <cmath>

namespace tw {

namespace {

struct Vec {
  double x, y;
};

BezierPath::Element element(BezierPath::Element::Kind kind, Point point) {
  BezierPath::Element made;
  made.kind = kind;
  made.point = point;
  return made;
}

Vec minus(Point a, Point b) {
  return {double(a.x) - b.x, double(a.y) - b.y};
}
double length(Vec v) {
  return std::hypot(v.x, v.y);
}

}  // namespace

// Starting in the middle of an edge gives the first corner an incoming line to be tangent to;
// close then draws the rest of the top edge.
BezierPath BezierPath::roundedRectangle(const Rect& rect, float radius) {
  BezierPath path;
  float x = rect.x, y = rect.y, w = rect.width, h = rect.height;
  path.moveTo({x + w * 0.5f, y + h});
  path.appendArcFromPoint({x, y + h}, {x, y}, radius);
  path.appendArcFromPoint({x, y}, {x + w, y}, radius);
  path.appendArcFromPoint({x + w, y}, {x + w, y + h}, radius);
  path.appendArcFromPoint({x + w, y + h}, {x, y + h}, radius);
  path.close();
  return path;
}

void BezierPath::moveTo(Point point) {
  elements_.push_back(element(Element::Kind::Move, point));
  current_ = subpathStart_ = point;
  hasCurrent_ = true;
}

void BezierPath::lineTo(Point point) {
  if (!hasCurrent_) {
    moveTo(point);
    return;
  }
  elements_.push_back(element(Element::Kind::Line, point));
  current_ = point;
}

void BezierPath::appendArcFromPoint(Point point1, Point point2, float radius) {
  if (!hasCurrent_) {
    moveTo(point1);
    return;
  }
  Vec toStart = minus(current_, point1), toEnd = minus(point2, point1);
  double startLength = length(toStart), endLength = length(toEnd);
  // A zero length would divide by zero when the directions are scaled to unit length below.
  if (radius <= 0 || startLength == 0 || endLength == 0) {
    lineTo(point1);
    return;
  }
  Vec u1{toStart.x / startLength, toStart.y / startLength};
  Vec u2{toEnd.x / endLength, toEnd.y / endLength};
  double cross = u1.x * u2.y - u1.y * u2.x;
  double dot = u1.x * u2.x + u1.y * u2.y;
  // The angle at point1 between the two lines; none when they are one line.
  double angle = std::atan2(std::fabs(cross), dot);
  // At angle 0 the tangent and sine below are zero; at pi the two directions cancel and leave no
  // bisector.
  if (angle < 1e-9 || std::fabs(angle - M_PI) < 1e-9) {
    lineTo(point1);
    return;
  }
  // For a right angle and radius 10, the tangent points lie 10 from the corner and the centre
  // about 14.14 along the bisector.
  double toTangent = radius / std::tan(angle / 2);
  double toCentre = radius / std::sin(angle / 2);
  Vec bisector{u1.x + u2.x, u1.y + u2.y};
  double bisectorLength = length(bisector);
  Point tangent1{float(point1.x + u1.x * toTangent), float(point1.y + u1.y * toTangent)};
  Point tangent2{float(point1.x + u2.x * toTangent), float(point1.y + u2.y * toTangent)};
  Point centre{float(point1.x + bisector.x / bisectorLength * toCentre),
               float(point1.y + bisector.y / bisectorLength * toCentre)};
  lineTo(tangent1);
  Element arc = element(Element::Kind::Arc, tangent2);
  arc.centre = centre;
  arc.radius = radius;
  // Both angles lie between -pi and pi, so angle2 can be below angle1 even when increasing is set:
  // a rectangle's bottom left corner runs from pi to -pi/2.
  arc.angle1 = std::atan2(double(tangent1.y) - centre.y, double(tangent1.x) - centre.x);
  arc.angle2 = std::atan2(double(tangent2.y) - centre.y, double(tangent2.x) - centre.x);
  // Turning from the incoming line toward the outgoing one: counter-clockwise when the
  // outgoing direction lies to the left of the incoming one.
  Vec incoming{-u1.x, -u1.y};
  arc.increasing = incoming.x * u2.y - incoming.y * u2.x > 0;
  elements_.push_back(arc);
  current_ = tangent2;
}

// The current point survives, so a following line starts from the subpath's start.
void BezierPath::close() {
  if (!hasCurrent_) return;
  elements_.push_back(element(Element::Kind::Close, subpathStart_));
  current_ = subpathStart_;
}

}  // namespace tw
