// PlacementIndex: the cells already placed in a placement pass, on a grid of buckets, so that the
// first one a trial rectangle meets is found without testing every placed cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/Rect.h"

namespace tw {

class EventCell;

// The cells placed so far, in the order they were placed, each in every bucket of a grid its
// rectangle reaches. Coordinates beyond the grid's extent fall into its edge buckets, so a
// rectangle of any size or place is found; two rectangles that overlap share a bucket.
class PlacementIndex {
 public:
  // A grid over the extent (the view's drawing bounds, grown by a margin).
  explicit PlacementIndex(const Rect& extent);

  // The cell, placed in the rectangle (its full rectangle after placement). A rectangle of no
  // area, or not a number, can meet nothing and is not kept.
  void add(EventCell* cell, const Rect& rect);
  // The first placed cell whose rectangle overlaps `rect` with a positive area (as
  // rectsIntersect says); none.
  EventCell* firstIntersecting(const Rect& rect) const;
  // That cell's rectangle as it was added (a pass that applies its rows at the end asks this,
  // since the cell itself is not in its row yet); none.
  std::optional<Rect> firstIntersectingRect(const Rect& rect) const;

 private:
  struct Span {
    int firstColumn, lastColumn, firstRow, lastRow;
  };
  Span spanOf(const Rect& rect) const;
  // The index into placed_ of the first placed cell that overlaps, or placed_.size().
  std::size_t firstIndex(const Rect& rect) const;

  struct Placed {
    EventCell* cell;
    Rect rect;
  };
  float originX_, originY_;
  int columns_, rows_;
  std::vector<Placed> placed_;
  // Per bucket (row by row), the indexes into placed_ in the order added.
  std::vector<std::vector<std::uint32_t>> buckets_;
};

}  // namespace tw
