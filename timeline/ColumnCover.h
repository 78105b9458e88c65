// ColumnCover: how many opaque cells cover each pixel column of one row of the timeline, to tell
// the cells that cannot be seen under those drawn over them.
#pragma once

#include <vector>

namespace tw {

// Counts per column 0..columns-1, with a range added to and the least count of a range read in
// logarithmic time (a segment tree with pending additions).
class ColumnCover {
 public:
  explicit ColumnCover(int columns);

  int columns() const { return columns_; }
  // One more cover over the columns first..last (inclusive; clipped to the row).
  void add(int first, int last);
  // The least count over the columns first..last (clipped); 0 for an empty range.
  int least(int first, int last) const;

 private:
  void add(int node, int low, int high, int first, int last);
  int least(int node, int low, int high, int first, int last) const;

  int columns_;
  std::vector<int> least_;    // per node: the least count below it, its own additions included
  std::vector<int> pending_;  // per node: additions over its whole range
};

}  // namespace tw
