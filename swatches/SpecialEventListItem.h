// SpecialEventListItem: one coming special event as a card of the special events swatch.
#pragma once

#include <memory>
#include <string>

#include "platform/CalendarDate.h"
#include "platform/TextLayout.h"
#include "swatches/SwatchListItem.h"

namespace tw {

class DataEvent;

class SpecialEventListItem : public SwatchListItem {
 public:
  explicit SpecialEventListItem(std::shared_ptr<DataEvent> event);

  const std::shared_ptr<DataEvent>& eventCell() const { return eventCell_; }
  // The occurrence's summary.
  std::string string() const override;
  // Those of the occurrence's calendar event.
  std::shared_ptr<CalendarColours> calendarColours() const override;
  std::string uid() const override;
  const CalendarDate& getStart() const;

  // How soon the row's texts change: -1 the event has begun (the list must be read again),
  // 0 within seconds (under 300 s to go), 1 each minute (under 25 hours), 2 each hour (under
  // 7 days and 1 hour), 3 at most daily.
  int getNextTimeToUpdate() const;
  // Refreshes the date-and-time text and the time still to go.
  void setTheTexts();
  const std::string& dateTimeText() const { return dateTimeText_; }
  const std::string& timeLeftText() const { return timeLeftText_; }
  float headerHeight() const { return headerHeight_; }

  // The title's height wrapped at the width, at most three lines.
  float titleHeight(float lineHeight, float width, const TextLayout& layout,
                    const TextAttributes& attributes) const;
  // Refreshes the texts, lays the card out for the width and answers (and keeps) its height.
  float calcHeightWithWidth(float width, const TextLayout& layout,
                            const TextAttributes& attributes);

 private:
  std::shared_ptr<DataEvent> eventCell_;
  std::string dateTimeText_;
  std::string timeLeftText_;
  float headerHeight_ = 0;
};

}  // namespace tw
