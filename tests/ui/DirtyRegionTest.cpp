// DirtyRegion: rectangles kept apart, rounded out to whole points, the ones inside others dropped.
#include "ui/DirtyRegion.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(DirtyRegionTest, KeepsRectanglesApartRoundedOutWithoutTheContainedOnes) {
  DirtyRegion region;
  region.add({10.5f, 20.25f, 5, 5});  // rounded out to (10, 20) - (16, 26)
  region.add({100, 200, 10, 10});
  region.add({101, 201, 3, 3});  // inside the second
  region.add({0, 0, 0, 7});      // empty
  region.add({5, 5, -2, 3});     // negative
  ASSERT_EQ(region.rects().size(), 2u);
  EXPECT_EQ(region.rects()[0], (Rect{10, 20, 6, 6}));
  EXPECT_EQ(region.rects()[1], (Rect{100, 200, 10, 10}));
  EXPECT_EQ(region.bounds(), (Rect{10, 20, 100, 190}));

  // A rectangle around kept ones takes their place.
  region.add({95, 195, 20, 20});
  ASSERT_EQ(region.rects().size(), 2u);
  EXPECT_EQ(region.rects()[1], (Rect{95, 195, 20, 20}));

  // Between the rectangles, inside their bounding box, nothing is marked; edges only touching
  // do not meet.
  EXPECT_FALSE(region.intersects({50, 50, 10, 10}));
  EXPECT_FALSE(region.intersects({16, 20, 5, 5}));
  EXPECT_TRUE(region.intersects({15.5f, 25.5f, 5, 5}));
  EXPECT_TRUE(region.intersects({0, 0, 200, 300}));
  EXPECT_FALSE(region.intersects({12, 22, 0, 1}));

  // Cut to a view's bounds: what lies outside goes, the rest keeps its rectangles.
  const DirtyRegion cut = region.clippedTo({0, 0, 100, 100});
  ASSERT_EQ(cut.rects().size(), 1u);
  EXPECT_EQ(cut.rects()[0], (Rect{10, 20, 6, 6}));
  EXPECT_TRUE(region.clippedTo({300, 300, 10, 10}).empty());

  region.clear();
  EXPECT_TRUE(region.empty());
  EXPECT_EQ(region.bounds(), Rect{});
}

TEST(DirtyRegionTest, VeryManyRectanglesBecomeTheirBoundingBox) {
  DirtyRegion region;
  for (std::size_t i = 0; i < DirtyRegion::kMaxRects; ++i)
    region.add({static_cast<float>(i * 3), 0, 1, 1});
  EXPECT_EQ(region.rects().size(), DirtyRegion::kMaxRects);
  region.add({0, 10, 1, 1});
  ASSERT_EQ(region.rects().size(), 1u);
  EXPECT_EQ(region.rects()[0], (Rect{0, 0, (DirtyRegion::kMaxRects - 1) * 3 + 1.0f, 11}));
}

}  // namespace
}  // namespace tw
