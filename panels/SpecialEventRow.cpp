/*
 * Holds one special event's card: its calendar details come from the occurrence's event, empty or
 * null when there is none, while its texts and height are worked out here. calcHeightWithWidth
 * must run before the card is drawn, since it sets the texts, header height and row height that
 * the drawing reads. The time texts age, and getNextTimeToUpdate tells how soon they need
 * renewing.
 */
#include "panels/SpecialEventRow.h"

#include <algorithm>
#include <cmath>

#include "base/Clocks.h"
#include "calendar/Event.h"
#include "calendar/Occurrence.h"

namespace tw {

SpecialEventRow::SpecialEventRow(std::shared_ptr<Occurrence> event)
    : eventCell_(std::move(event)) {}

std::string SpecialEventRow::string() const {
  return eventCell_->summary();
}

std::shared_ptr<CalendarColours> SpecialEventRow::calendarColours() const {
  const auto& event = eventCell_->icalEvent();
  return event ? event->calendarColours() : nullptr;
}

std::shared_ptr<Event> SpecialEventRow::icalEvent() const {
  return eventCell_->icalEvent();
}

std::string SpecialEventRow::file() const {
  const auto& event = eventCell_->icalEvent();
  return event ? event->file() : std::string();
}

std::string SpecialEventRow::uid() const {
  const auto& event = eventCell_->icalEvent();
  return event ? event->uidText() : std::string();
}

const CalendarDate& SpecialEventRow::getStart() const {
  return eventCell_->getStart();
}

int SpecialEventRow::getNextTimeToUpdate() const {
  // Truncation goes toward zero, so an event that began 0.4 s ago still answers 0, and -1 comes
  // once a full second has passed.
  double t = std::trunc(getStart().instant() - currentTime());
  if (t < 0) return -1;
  if (t >= 608400) return 3;
  if (t >= 90000) return 2;
  if (t >= 300) return 1;
  return 0;
}

void SpecialEventRow::setTheTexts() {
  dateTimeText_ = eventCell_->makeDateTimeText();
  // An all-day occurrence (a birthday) counts days, as its cell and the list view do.
  timeLeftText_ =
      eventCell_->isAllDay()
          ? eventCell_->timeIntervalToString()
          : eventCell_->timeIntervalToRelativeString(getStart().instant() - currentTime());
}

float SpecialEventRow::titleHeight(float lineHeight, float width, const TextLayout& layout,
                                   const TextAttributes& attributes) const {
  return std::min(layout.wrappedHeight(string(), width, attributes), 3 * lineHeight);
}

float SpecialEventRow::calcHeightWithWidth(float width, const TextLayout& layout,
                                           const TextAttributes& attributes) {
  float lh = layout.defaultLineHeight(attributes);
  setTheTexts();
  // Two header lines plus 1. With a line height of 14 the header is 29, and a title measuring 14
  // makes the card 14 + 29 + 5 = 48 high.
  headerHeight_ = 2 * lh + 1;
  float height = titleHeight(lh, width, layout, attributes) + headerHeight_ + 5;
  setHeight(height);
  return height;
}

}  // namespace tw
