/*
 * Picks the next item and the next person to preview. It collects the shown occurrences that have
 * not started yet, sorts them in the list view's row order, then asks each for its double-click
 * request until one of each kind is found.
 */
#include "shell/ComingItemsFinder.h"

#include <algorithm>

#include "calendar/Occurrence.h"
#include "model/ListViewController.h"
#include "panels/OccurrenceItem.h"
#include "timeline/EventCell.h"
#include "timeline/TimelineView.h"

namespace tw {
namespace {

// Borrows both pointers: the timeline's cells, the list or rowItems must keep the objects alive
// until find() returns.
struct Candidate {
  const TimelineItem* item;
  const Occurrence* occurrence;
};

// "“Stand-up” (9:30 - December 15)": the title and the start as the list view writes them.
std::string describe(const Occurrence& occurrence) {
  return "\u201c" + occurrence.summary() + "\u201d (" + occurrence.makeDateTimeText() + ")";
}

}  // namespace

ComingItems ComingItemsFinder::find(const TimelineView* timeline, const ListViewController* list,
                                    const AddressBook* addressBook, double now) {
  std::vector<Candidate> candidates;
  // Owns the items made for list rows. Growing the vector moves only the owning pointers, so the
  // addresses in candidates stay valid.
  std::vector<std::unique_ptr<OccurrenceItem>> rowItems;
  auto consider = [&](const TimelineItem* item, const std::shared_ptr<Occurrence>& occurrence) {
    // A start equal to now still counts; an occurrence already under way does not.
    if (occurrence && occurrence->getStart().instant() >= now)
      candidates.push_back({item, occurrence.get()});
  };
  // A timeline wins even when it has nothing coming; the list is then not consulted.
  if (timeline) {
    for (const std::shared_ptr<EventCell>& cell : timeline->displayEvents())
      if (cell) consider(cell.get(), cell->dataEvent());
  } else if (list) {
    for (const std::shared_ptr<Occurrence>& occurrence : list->displayEvents()) {
      if (!occurrence) continue;
      rowItems.push_back(std::make_unique<OccurrenceItem>(occurrence));
      consider(rowItems.back().get(), occurrence);
    }
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) {
                     return ListViewController::rowOrderLess(*a.occurrence, *b.occurrence);
                   });
  ComingItems coming;
  for (const Candidate& candidate : candidates) {
    if (coming.event && coming.person) break;
    DoubleClickRequest request = candidate.item->doubleClickRequest(addressBook);
    // A request carrying both fills only the event while that is still empty.
    if (request.item && !coming.event) {
      coming.event = std::move(request.item);
      coming.eventText = describe(*candidate.occurrence);
    } else if (request.person && !coming.person) {
      coming.person = std::move(request.person);
      coming.personText = describe(*candidate.occurrence);
    }
  }
  return coming;
}

}  // namespace tw
