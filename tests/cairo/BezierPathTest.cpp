#include "ui/BezierPath.h"

#include <cmath>

#include <gtest/gtest.h>

namespace tw {
namespace {

using Kind = BezierPath::Element::Kind;

void expectPoint(Point actual, float x, float y) {
  EXPECT_NEAR(actual.x, x, 1e-4);
  EXPECT_NEAR(actual.y, y, 1e-4);
}

TEST(BezierPath, TangentArcTouchesBothLinesAtHandComputedPoints) {
  // A turn of 60° at (10, 0): the corner's inner angle is 120°, so with a radius of √3 the
  // circle touches each line 1 point from the corner and its centre lies 2 points away.
  float r = std::sqrt(3.0f);
  BezierPath path;
  path.moveTo({0, 0});
  path.appendArcFromPoint({10, 0}, {15, 5 * std::sqrt(3.0f)}, r);
  ASSERT_EQ(path.elements().size(), 3u);
  EXPECT_EQ(path.elements()[1].kind, Kind::Line);
  expectPoint(path.elements()[1].point, 9, 0);
  const auto& arc = path.elements()[2];
  EXPECT_EQ(arc.kind, Kind::Arc);
  expectPoint(arc.centre, 9, r);
  expectPoint(arc.point, 10.5f, std::sqrt(3.0f) / 2);
  EXPECT_NEAR(arc.radius, r, 1e-6);
  EXPECT_NEAR(arc.angle1, -M_PI / 2, 1e-5);
  EXPECT_NEAR(arc.angle2, -M_PI / 2 + M_PI / 3, 1e-5);
  EXPECT_TRUE(arc.increasing);  // a left turn
  expectPoint(path.currentPoint(), 10.5f, std::sqrt(3.0f) / 2);

  BezierPath right;
  right.moveTo({0, 0});
  right.appendArcFromPoint({10, 0}, {10, -10}, 2);
  expectPoint(right.elements()[1].point, 8, 0);
  expectPoint(right.elements()[2].centre, 8, -2);
  expectPoint(right.elements()[2].point, 10, -2);
  EXPECT_FALSE(right.elements()[2].increasing);
}

TEST(BezierPath, DegenerateArcsAreLinesOrMoves) {
  struct Case {
    const char* name;
    Point start, p1, p2;
    float radius;
  };
  for (const Case& c : {Case{"straight on", {0, 0}, {5, 0}, {10, 0}, 3},
                        Case{"straight back", {0, 0}, {5, 0}, {1, 0}, 3},
                        Case{"no radius", {0, 0}, {5, 0}, {5, 5}, 0},
                        Case{"corner on the start", {5, 0}, {5, 0}, {5, 5}, 3}}) {
    SCOPED_TRACE(c.name);
    BezierPath path;
    path.moveTo(c.start);
    path.appendArcFromPoint(c.p1, c.p2, c.radius);
    ASSERT_EQ(path.elements().size(), 2u);
    EXPECT_EQ(path.elements()[1].kind, Kind::Line);
    expectPoint(path.elements()[1].point, c.p1.x, c.p1.y);
  }
  BezierPath empty;
  empty.appendArcFromPoint({3, 4}, {5, 6}, 2);
  ASSERT_EQ(empty.elements().size(), 1u);
  EXPECT_EQ(empty.elements()[0].kind, Kind::Move);
}

TEST(BezierPath, RoundedRectangleStartsAtTopMiddleAndTurnsCounterClockwise) {
  BezierPath path = BezierPath::roundedRectangle({2, 2, 100, 50}, 7);
  const auto& e = path.elements();
  ASSERT_EQ(e.size(), 10u);
  EXPECT_EQ(e[0].kind, Kind::Move);
  expectPoint(e[0].point, 52, 52);
  // Each corner: a line to where the arc begins, then the arc around a centre 7 inside.
  Point centres[] = {{9, 45}, {9, 9}, {95, 9}, {95, 45}};
  Point lineEnds[] = {{9, 52}, {2, 9}, {95, 2}, {102, 45}};
  for (int corner = 0; corner < 4; ++corner) {
    SCOPED_TRACE(corner);
    EXPECT_EQ(e[1 + corner * 2].kind, Kind::Line);
    expectPoint(e[1 + corner * 2].point, lineEnds[corner].x, lineEnds[corner].y);
    EXPECT_EQ(e[2 + corner * 2].kind, Kind::Arc);
    expectPoint(e[2 + corner * 2].centre, centres[corner].x, centres[corner].y);
    EXPECT_TRUE(e[2 + corner * 2].increasing);
  }
  EXPECT_EQ(e[9].kind, Kind::Close);
  expectPoint(path.currentPoint(), 52, 52);

  // The radius is not limited: a 4-point-high box with radius 7 still makes four arcs.
  BezierPath thin = BezierPath::roundedRectangle({0, 0, 100, 4}, 7);
  EXPECT_EQ(thin.elements().size(), 10u);
}

}  // namespace
}  // namespace tw
