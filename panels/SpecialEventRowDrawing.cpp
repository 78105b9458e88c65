/*
 * Paints one special event's card from the texts and header height that the row's last layout left
 * behind. Within a rounded clip it colours the header, or the whole card when deselected, writes
 * the two header lines, then lays the calendar's gradient over the body and puts a photo and the
 * title on it. ReadableText picks the text colour and halo separately for header and title, as
 * they stand on different grounds.
 */
#include <algorithm>

#include "calendar/CalendarColours.h"
#include "panels/SpecialEventRow.h"
#include "ui/BezierPath.h"
#include "ui/GraphicsContext.h"

namespace tw {

namespace {
Rect inset(const Rect& r, float dx, float dy) {
  return {r.x + dx, r.y + dy, r.width - 2 * dx, r.height - 2 * dy};
}
}  // namespace

void SpecialEventRow::drawDateTextInRect(const Rect& rect, GraphicsContext& context,
                                         const TextAttributes& attributes) const {
  context.drawText(dateTimeText_, rect, attributes);
}

void SpecialEventRow::drawToGoInRect(const Rect& rect, GraphicsContext& context,
                                     const TextAttributes& attributes) const {
  context.drawText(timeLeftText_, rect, attributes);
}

void SpecialEventRow::drawInRect(const Rect& rect, bool deselected, GraphicsContext& context,
                                 TextAttributes attributes, float lh,
                                 const ReadableText::Backdrop& backdrop) const {
  // Stands in when the event has no calendar colours, so that c can be a reference throughout.
  static const CalendarColours kNoTheme;
  auto calendar = calendarColours();
  const CalendarColours& c = calendar ? *calendar : kNoTheme;

  context.save();
  BezierPath outline = BezierPath::roundedRectangle(inset(rect, 2, 2), 8);
  context.clip(outline);
  if (deselected) context.fill(outline, c.backgroundColor());
  // y runs upward, so the header lies at the top end: in a card from 0 to 48 with a header of 29,
  // the header spans 19 to 48 and the body 0 to 19.
  Rect header{rect.x, rect.maxY() - headerHeight_, rect.width, headerHeight_};
  Rect body{rect.x, rect.y, rect.width, rect.height - headerHeight_};
  if (!deselected) context.fillRect(header, c.borderColour());

  Rect text = inset(header, 3, 0);
  // A deselected card's header texts stand on its background colour, else on the border colour.
  const Colour headerUnder = deselected ? c.backgroundColor() : c.borderColour();
  // The header's ground is one flat colour, hence the same value for both ends; the title below
  // passes the gradient's two.
  const ReadableText headerText = ReadableText::on(
      deselected ? c.summaryTextColour() : c.hourTextColour(), headerUnder, headerUnder, backdrop);
  attributes.colour = headerText.text;
  attributes.halo = headerText.halo;
  // The time to go takes the lower header line and the date the one above it.
  drawToGoInRect({text.x, text.y, text.width, lh}, context, attributes);
  drawDateTextInRect({text.x, text.y + lh, text.width, lh}, context, attributes);

  context.drawAxialGradient(c.gradientStart(), c.gradientEnd(), body);
  Rect title = inset(body, 3, 1);
  if (photo_ && title.width > 2) {
    // A birthday's photo at the body's right, as tall as the body allows, the title beside it.
    Size size = photo_->size();
    float height = std::max(0.0f, body.height - 6);
    // Scaled to the body's height: in a body 36 high the photo gets 30, so one of 40 by 60 becomes
    // 20 wide and the title loses 23. A photo of zero height gets width 0, and one that would take
    // half the title or more is left out.
    float width = size.height > 0 ? size.width * height / size.height : 0;
    if (width > 0 && width < title.width / 2) {
      context.drawImage(*photo_, Rect{title.maxX() - width, body.y + 3, width, height}, 1);
      title.width -= width + 3;
    }
  }
  if (title.width > 2) {
    const ReadableText titleText =
        ReadableText::on(c.summaryTextColour(), c.gradientStart(), c.gradientEnd(), backdrop);
    attributes.colour = titleText.text;
    attributes.halo = titleText.halo;
    context.drawText(string(), title, attributes);
  }
  context.restore();
  // Stroked after the restore, so that the clip does not cut the border's outer half.
  context.stroke(outline, c.borderColour(), 2);
}

}  // namespace tw
