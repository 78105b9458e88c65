// CellDelivery: a full delivery of occurrences taken into the timeline over main-loop turns.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/DataModelView.h"

namespace tw {

class EventCell;
class Occurrence;
class RowPlacement;
class TimelineView;

// What the view does with a full delivery, in steps that can stop at a deadline and go on at the
// next turn of the main loop: each occurrence in the window becomes a cell (the cell on display
// that shows it as it is kept, with its measurements, timer and image; the later ones go to the
// queue), then the cells are placed in rows. Until it is handed over the view shows the cells it
// had (only the kept cells' positions along the time axis are brought up to date); commit() then
// makes the new cells the view's in one step, in their rows.
class CellDelivery {
 public:
  using Clock = std::chrono::steady_clock;
  using Cells = std::vector<std::shared_ptr<EventCell>>;

  // The window is the view's as it is now.
  CellDelivery(TimelineView& view, const OccurrenceList& list);
  ~CellDelivery();
  CellDelivery(const CellDelivery&) = delete;
  CellDelivery& operator=(const CellDelivery&) = delete;

  // Works until the deadline has passed (none: to the end); answers whether all is done.
  bool runUntil(std::optional<Clock::time_point> deadline = std::nullopt);
  // Gives the view its new cells (after runUntil answered true): the old and the new places
  // repainted, the rows applied, hidden cells marked, the special-events panel asked again.
  void commit();

 private:
  static std::string keyOf(const Occurrence& event);
  void takeIn(const std::shared_ptr<Occurrence>& event);

  TimelineView& view_;
  OccurrenceList list_;
  std::size_t next_ = 0;
  double earliest_, latest_;
  // The cells on display by uid and start, and their owners.
  std::unordered_multimap<std::string, EventCell*> shown_;
  std::unordered_map<const EventCell*, std::shared_ptr<EventCell>> owners_;
  Cells made_;
  std::unique_ptr<RowPlacement> placement_;
  bool unplaced_ = false;  // the view was in a live resize: cells are placed when it ends
};

}  // namespace tw
