// SpecialEventRow: one coming special event as a card of the special-events panel.
#pragma once

#include <memory>
#include <string>

#include "base/CalendarDate.h"
#include "base/ReadableText.h"
#include "base/Rect.h"
#include "panels/PanelRow.h"
#include "ui/TextLayout.h"

namespace tw {

class Occurrence;
class GraphicsContext;
class Image;

class SpecialEventRow : public PanelRow {
 public:
  explicit SpecialEventRow(std::shared_ptr<Occurrence> event);

  const std::shared_ptr<Occurrence>& eventCell() const { return eventCell_; }
  // The occurrence's summary.
  std::string string() const override;
  // Those of the occurrence's calendar event.
  std::shared_ptr<CalendarColours> calendarColours() const override;
  std::string uid() const override;
  std::string file() const override;
  std::shared_ptr<Event> icalEvent() const override;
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

  // A birthday's photo, drawn at the right of the card's body; none for other events.
  void setPhoto(std::shared_ptr<Image> photo) { photo_ = std::move(photo); }
  const std::shared_ptr<Image>& photo() const { return photo_; }

  void drawDateTextInRect(const Rect& rect, GraphicsContext& context,
                          const TextAttributes& attributes) const;
  void drawToGoInRect(const Rect& rect, GraphicsContext& context,
                      const TextAttributes& attributes) const;
  // The card: a header in the calendar's border colour with the time to go and the date, the
  // title on the calendar's gradient; a deselected card (another one is selected) has its
  // header on the calendar's background colour instead.
  // Its texts reach the readable contrast on what they stand on as the page shows
  // (ReadableText over the backdrop).
  void drawInRect(const Rect& rect, bool deselected, GraphicsContext& context,
                  TextAttributes attributes, float lineHeight,
                  const ReadableText::Backdrop& backdrop) const;

 private:
  std::shared_ptr<Occurrence> eventCell_;
  std::string dateTimeText_;
  std::string timeLeftText_;
  float headerHeight_ = 0;
  std::shared_ptr<Image> photo_;
};

}  // namespace tw
