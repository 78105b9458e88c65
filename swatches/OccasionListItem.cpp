/*
 * Turns one event into the texts and height of its card, and grades how soon those texts go stale.
 * Layout has to come before drawing, because calcHeightWithWidth sets the texts and the header
 * height that the drawing reads.
 */
#include "swatches/OccasionListItem.h"

#include <algorithm>
#include <cmath>

#include "calendar/iCalEvent.h"
#include "model/Clocks.h"
#include "model/DataEvent.h"

namespace tw {

SpecialEventListItem::SpecialEventListItem(std::shared_ptr<DataEvent> event)
    : eventCell_(std::move(event)) {}

std::string SpecialEventListItem::string() const {
  return eventCell_->summary();
}

std::shared_ptr<CalendarColours> SpecialEventListItem::calendarColours() const {
  const auto& event = eventCell_->icalEvent();
  return event ? event->calendarColours() : nullptr;
}

std::string SpecialEventListItem::uid() const {
  const auto& event = eventCell_->icalEvent();
  return event ? event->uidText() : std::string();
}

const CalendarDate& SpecialEventListItem::getStart() const {
  return eventCell_->getStart();
}

int SpecialEventListItem::getNextTimeToUpdate() const {
  // Truncation goes toward zero, so an event that began half a second ago still yields 0, not -1;
  // -1 needs a full second past the start. Two hours to go is 7200 and yields 1.
  double t = std::trunc(getStart().instant() - currentTime());
  if (t < 0) return -1;
  if (t >= 608400) return 3;
  if (t >= 90000) return 2;
  if (t >= 300) return 1;
  return 0;
}

void SpecialEventListItem::setTheTexts() {
  dateTimeText_ = eventCell_->makeDateTimeText();
  timeLeftText_ = eventCell_->timeIntervalToRelativeString(getStart().instant() - currentTime());
}

float SpecialEventListItem::titleHeight(float lineHeight, float width, const TextLayout& layout,
                                        const TextAttributes& attributes) const {
  return std::min(layout.wrappedHeight(string(), width, attributes), 3 * lineHeight);
}

float SpecialEventListItem::calcHeightWithWidth(float width, const TextLayout& layout,
                                                const TextAttributes& attributes) {
  float lh = layout.defaultLineHeight(attributes);
  setTheTexts();
  headerHeight_ = 2 * lh + 1;
  // With a line height of 15 and a title that wraps to 60, the title is capped at 45, the header
  // takes 31 and the card is 81 high.
  float height = titleHeight(lh, width, layout, attributes) + headerHeight_ + 5;
  setHeight(height);
  return height;
}

}  // namespace tw
