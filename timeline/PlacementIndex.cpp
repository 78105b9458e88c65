/*
 * Finds the earliest placed cell that a trial rectangle overlaps by looking only in the grid
 * buckets the rectangle reaches. Adding a cell appends its position in placed_ to each bucket
 * under it, so the numbers in a bucket rise, and a query keeps the lowest number whose rectangle
 * really intersects. Both sides must map rectangles through spanOf, or an overlap could be missed.
 */
#include "timeline/PlacementIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "timeline/EventCell.h"

namespace tw {

namespace {

// Bucket sizes in points: a cell is at least 50 points wide and about 20 to 150 high.
constexpr float kColumnWidth = 64;
constexpr float kRowHeight = 32;
constexpr float kMargin = 256;

// Clamping in double before the cast puts a huge coordinate in an edge bucket instead of
// overflowing int. With origin -256 and size 64, coordinate 100 gives floor(5.56) = 5.
int bucketOf(double coordinate, float origin, float size, int count) {
  const double at = std::floor((coordinate - origin) / size);
  return static_cast<int>(std::clamp(at, 0.0, static_cast<double>(count - 1)));
}

// A NaN width or height already fails the > 0 tests, so only x and y need isnan.
bool hasArea(const Rect& rect) {
  return rect.width > 0 && rect.height > 0 && !std::isnan(rect.x) && !std::isnan(rect.y);
}

}  // namespace

PlacementIndex::PlacementIndex(const Rect& extent)
    : originX_(extent.x - kMargin), originY_(extent.y - kMargin) {
  const auto count = [](float length, float size) {
    // A width of 800 gives ceil((800 + 512) / 64) = 21 columns. NaN becomes 1 first, because clamp
    // cannot order it.
    const double n = std::ceil((static_cast<double>(length) + 2 * kMargin) / size);
    return static_cast<int>(std::clamp(std::isnan(n) ? 1.0 : n, 1.0, 4096.0));
  };
  columns_ = count(extent.width, kColumnWidth);
  rows_ = count(extent.height, kRowHeight);
  buckets_.resize(static_cast<std::size_t>(columns_) * rows_);
}

PlacementIndex::Span PlacementIndex::spanOf(const Rect& rect) const {
  // The far edges summed in single precision, as rectsIntersect sums them, so that two
  // rectangles it finds overlapping always share a bucket.
  const float maxX = rect.x + rect.width;
  const float maxY = rect.y + rect.height;
  return {bucketOf(rect.x, originX_, kColumnWidth, columns_),
          bucketOf(maxX, originX_, kColumnWidth, columns_),
          bucketOf(rect.y, originY_, kRowHeight, rows_),
          bucketOf(maxY, originY_, kRowHeight, rows_)};
}

void PlacementIndex::add(EventCell* cell, const Rect& rect) {
  if (!hasArea(rect)) return;
  const auto index = static_cast<std::uint32_t>(placed_.size());
  placed_.push_back({cell, rect});
  const Span span = spanOf(rect);
  for (int row = span.firstRow; row <= span.lastRow; ++row)
    for (int column = span.firstColumn; column <= span.lastColumn; ++column)
      buckets_[static_cast<std::size_t>(row) * columns_ + column].push_back(index);
}

std::size_t PlacementIndex::firstIndex(const Rect& rect) const {
  if (!hasArea(rect)) return placed_.size();
  std::uint32_t best = std::numeric_limits<std::uint32_t>::max();
  const Span span = spanOf(rect);
  for (int row = span.firstRow; row <= span.lastRow; ++row) {
    for (int column = span.firstColumn; column <= span.lastColumn; ++column) {
      // Each bucket lists its cells in the order placed: its first hit is its earliest.
      for (std::uint32_t index : buckets_[static_cast<std::size_t>(row) * columns_ + column]) {
        // Numbers rise within a bucket, so nothing from here on can beat the best found in an
        // earlier bucket.
        if (index >= best) break;
        if (rectsIntersect(placed_[index].rect, rect)) {
          best = index;
          break;
        }
      }
    }
  }
  // placed_.size() stands for no hit, and both public queries test for it before indexing.
  return best == std::numeric_limits<std::uint32_t>::max() ? placed_.size() : best;
}

EventCell* PlacementIndex::firstIntersecting(const Rect& rect) const {
  const std::size_t at = firstIndex(rect);
  return at < placed_.size() ? placed_[at].cell : nullptr;
}

std::optional<Rect> PlacementIndex::firstIntersectingRect(const Rect& rect) const {
  const std::size_t at = firstIndex(rect);
  if (at < placed_.size()) return placed_[at].rect;
  return std::nullopt;
}

}  // namespace tw
