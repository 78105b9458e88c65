/*
 * Keeps cover counts in a binary tree over the columns. Additions stop at the largest nodes they
 * fill, and readings add up what was left waiting on the way.
 */
#include "timeline/ColumnCover.h"

#include <algorithm>

namespace tw {

ColumnCover::ColumnCover(int columns)
    : columns_(std::max(columns, 1)),
      least_(4 * static_cast<std::size_t>(columns_)),
      pending_(4 * static_cast<std::size_t>(columns_)) {}

void ColumnCover::add(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, columns_ - 1);
  if (first <= last) add(1, 0, columns_ - 1, first, last);
}

int ColumnCover::least(int first, int last) const {
  first = std::max(first, 0);
  last = std::min(last, columns_ - 1);
  return first <= last ? least(1, 0, columns_ - 1, first, last) : 0;
}

void ColumnCover::add(int node, int low, int high, int first, int last) {
  if (first <= low && high <= last) {
    ++least_[node];
    ++pending_[node];
    return;
  }
  const int middle = low + (high - low) / 2;
  if (first <= middle) add(2 * node, low, middle, first, last);
  if (last > middle) add(2 * node + 1, middle + 1, high, first, last);
  // Additions are not passed down to the children. With 4 columns, adding 0..2 marks the node for
  // 0..1 and the leaf for 2; the root's least stays 0 because of column 3.
  least_[node] = std::min(least_[2 * node], least_[2 * node + 1]) + pending_[node];
}

int ColumnCover::least(int node, int low, int high, int first, int last) const {
  if (first <= low && high <= last) return least_[node];
  const int middle = low + (high - low) / 2;
  // No count is negative, so -1 can stand for no half read yet.
  int below = -1;
  if (first <= middle) below = least(2 * node, low, middle, first, last);
  if (last > middle) {
    const int right = least(2 * node + 1, middle + 1, high, first, last);
    below = below < 0 ? right : std::min(below, right);
  }
  return below + pending_[node];
}

}  // namespace tw
