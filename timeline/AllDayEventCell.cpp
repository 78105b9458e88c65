/*
 * Gives all-day cells their day-based duration and texts, and picks the longest date line that
 * fits the width.
 */
#include "timeline/AllDayEventCell.h"

#include "calendar/AllDayOccurrence.h"

#include "base/StringFormat.h"
#include "base/StringTables.h"
#include "timeline/TimelineView.h"

namespace tw {

namespace {

constexpr double kOneDay = 86400;

}  // namespace

AllDayEventCell::AllDayEventCell(std::shared_ptr<Occurrence> dataEvent, TimelineView& view)
    : EventCell(std::move(dataEvent), view) {
  setTheTexts();
}

double AllDayEventCell::duration() const {
  double d = EventCell::duration();
  return d < 1.0 ? kOneDay : d;
}

std::string AllDayEventCell::relativeTimeString() const {
  return dayIntervalToString();
}

std::string AllDayEventCell::dayIntervalToString() const {
  // The same text as the list view's and the panels' for the occurrence.
  return AllDayOccurrence::dayIntervalText(getStart(), getEnd(), today());
}

EventCell::DateLine AllDayEventCell::dateLine(float width) const {
  std::string start, end;
  // The extra second lets an event of exactly 86400 seconds count as one day, which needs a single
  // date.
  if (duration() < kOneDay + 1) {
    // Levels go from the longest form to the shortest. When none fits, the shortest stays.
    for (int level = 0; level <= 3; ++level) {
      start = shortenedDate(getStart(), level);
      if (textWidth(start) <= width) break;
    }
  } else {
    const float gap = textWidth("  -  ");
    bool fits = false;
    for (int level = 0; level <= 3; ++level) {
      end = shortenedDate(getEnd(), level);
      start = shortenedDate(getStart(), level);
      fits = textWidth(end) + textWidth(start) + gap <= width;
      if (fits) break;
    }
    // The end date is dropped when even the shortest pair is too wide, leaving the shortest start
    // date.
    if (!fits) end.clear();
  }
  // The order of the pair follows the direction of the timeline; a lone start date then comes
  // second, after an empty text.
  if (myView().goingLeft()) return {start, end};
  return {end, start};
}

}  // namespace tw
