// EventCell's drawing: the cell rendered once into an image of its own, then composited.
#include <typeinfo>

#include "base/ReadableText.h"
#include "calendar/BirthdayEvent.h"
#include "calendar/CalendarColours.h"
#include "calendar/Occurrence.h"
#include "timeline/EventCell.h"
#include "timeline/TimelineView.h"
#include "ui/PhotoCache.h"
#include "ui/Window.h"

namespace tw {

namespace {

struct CellColours {
  Colour border, hourText, summaryText, gradientStart, gradientEnd;
};

// Copies the colours out, so the result stays valid after the calendar's object is gone; a null
// pointer gives the defaults.
CellColours coloursOf(const CalendarColours* colours) {
  if (colours) {
    return {colours->borderColour(), colours->hourTextColour(), colours->summaryTextColour(),
            colours->gradientStart(), colours->gradientEnd()};
  }
  return {CalendarColours::borderColourDefault(), CalendarColours::hourTextColourDefault(),
          CalendarColours::summaryTextColourDefault(), CalendarColours::gradientStartDefault(),
          CalendarColours::gradientEndDefault()};
}

}  // namespace

ReadableText::Backdrop EventCell::backdrop() const {
  // The cell is composited at the view's opacity over the view's background; where that is
  // see-through (the desktop mode), what lies under it is not known and the colours count as
  // they are. The hot key's view shows the cells opaque.
  Window* window = view_.window();
  const Colour under = window ? window->backgroundColour() : view_.backgroundColour();
  if (under.alpha < 1 || view_.isFullScreenViewShown()) return {};
  return {view_.alpha(), under};
}

// The strip has a single colour, so the border is passed as both ends of its ground, while the
// title is judged against both ends of the gradient.
EventCell::TextColours EventCell::textColours() const {
  std::shared_ptr<CalendarColours> calendar = calendarColours();
  const CellColours c = coloursOf(calendar.get());
  const ReadableText::Backdrop under = backdrop();
  // The date and time stand on the header strip, the title on the body's gradient.
  return {ReadableText::on(c.hourText, c.border, c.border, under),
          ReadableText::on(c.summaryText, c.gradientStart, c.gradientEnd, under)};
}

float EventCell::compositingAlpha(float alpha) const {
  float a = alpha;
  if (fading_) a *= fadeFactor_;
  // An ended cell fades over the last tenth of the view in its direction of travel. Going left in
  // a view of 1000, a right edge at 50 gives 50 / 100 * 0.75, so 0.375 of the opacity; at 0 or
  // beyond it is gone. Going right, the left edge is measured from 900 in the same way.
  if (ended_) {
    const float x = tempBounds_.x, w = tempBounds_.width;
    const float W = view_.drawingBounds().width;
    if (view_.goingLeft()) {
      const float F = W * 0.100000024f;
      const float r = x + w;
      if (r < F) a = r <= 0 ? 0 : a * (r / F) * 0.75f;
    } else {
      const float F = W * 0.9f;
      const float D = W - F;
      if (x > F) a = x >= F + D ? 0 : a * (1 - (x - F) / D) * 0.75f;
    }
  }
  return a;
}

bool EventCell::adopt(const std::shared_ptr<Occurrence>& again) {
  // The occurrence already held is accepted with nothing to do, even while fading; null and a
  // fading cell are refused.
  if (!again || fading_ || again.get() == dataEvent_.get()) return again.get() == dataEvent_.get();
  const auto& mine = dataEvent_->icalEvent();
  const auto& theirs = again->icalEvent();
  if (!mine || !theirs || !mine->uid() || !theirs->uid() || *mine->uid() != *theirs->uid())
    return false;
  // The dynamic types of the events are compared, so a birthday never stands in for an ordinary
  // event with the same uid.
  if (typeid(*dataEvent_) != typeid(*again) || typeid(*mine) != typeid(*theirs)) return false;
  // Everything the kept measurements rest on has to be equal. Photos rule adoption out because
  // their size and picture are read once per cell and would stay those of the old event.
  if (getStart().instant() != again->getStart().instant() ||
      getEnd().instant() != again->getEnd().instant() || summary() != again->summary() ||
      mine->allDayEvent() != theirs->allDayEvent() || dataEvent_->isAllDay() != again->isAllDay() ||
      mine->getDuration() != theirs->getDuration() || mine->hasImage() || theirs->hasImage())
    return false;
  // The same instant in another zone reads as another time, perhaps another day, in the date line.
  if (getStart().zone() != again->getStart().zone() || getEnd().zone() != again->getEnd().zone())
    return false;
  // Both sets are copied before dataEvent_ is replaced, as that may release the old occurrence and
  // its event.
  const CellColours before = coloursOf(mine->calendarColours().get());
  const CellColours after = coloursOf(theirs->calendarColours().get());
  dataEvent_ = again;
  if (!(before.border == after.border && before.hourText == after.hourText &&
        before.summaryText == after.summaryText && before.gradientStart == after.gradientStart &&
        before.gradientEnd == after.gradientEnd))
    needsUpdate_ = true;
  // A hidden cell is skipped here because setHidden renews the texts when it comes back into
  // sight.
  if (!hidden_) setTheTexts();
  return true;
}

bool EventCell::coversWhenDrawn(float viewAlpha) const {
  // An ended cell on its way out gets less than viewAlpha from compositingAlpha and is refused.
  // The measure is the view's own opacity, not 1.
  if (fading_ || !(viewAlpha > 0) || compositingAlpha(viewAlpha) < viewAlpha) return false;
  std::shared_ptr<CalendarColours> calendar = calendarColours();
  const CellColours colours = coloursOf(calendar.get());
  return colours.border.alpha >= 1 && colours.gradientStart.alpha >= 1 &&
         colours.gradientEnd.alpha >= 1;
}

void EventCell::drawInViewAlpha(GraphicsContext& context, float alpha) {
  // Returns before needsUpdate_ is cleared, so a pending rendering waits until the cell is drawn
  // again.
  if (offScreen_ || hidden_) return;
  const float scale = context.deviceScale();
  // A change of device scale, as when the window moves to another display, also calls for a new
  // image.
  if (needsUpdate_ || !cachedImage_ || cachedScale_ != scale) {
    cachedImage_ = context.makeImage({tempBounds_.width, tempBounds_.height});
    cachedScale_ = scale;
    // Must come before localDraw, which reads realBounds_.x to find where the view's edge falls
    // inside the cut box.
    realBounds_ = tempBounds_;
    if (cachedImage_) localDraw(cachedImage_->context());
  }
  const float a = compositingAlpha(alpha);
  // If no image could be made, the size is zero and nothing is drawn; the missing image then
  // triggers another attempt at the next paint.
  Size size = cachedImage_ ? cachedImage_->size() : Size{};
  if (cachedImage_ && a > 0)
    context.drawImage(*cachedImage_, Point{tempBounds_.x, tempBounds_.y}, a);
  // Takes the size of the image, not of tempBounds_, because a kept image can be older than the
  // current rectangle.
  previousBounds_ = {tempBounds_.x, tempBounds_.y, size.width, size.height};
  needsUpdate_ = false;
  moved_ = false;
  view_.resetShadow();
}

int EventCell::fillGradient(GraphicsContext& context, const Colour& start, const Colour& end,
                            const Rect& rect) {
  return context.drawAxialGradient(start, end, rect);
}

void EventCell::drawToGoInRect(GraphicsContext& context, const Rect& rect,
                               TextAttributes& attributes, bool goingLeft) {
  if (!timeLeftText_) setTheTexts();
  const std::string text = timeLeftText_.value_or(std::string());
  if (toGoRightAligned(goingLeft)) {
    // The attributes are shared between cells, so the alignment is put back after drawing.
    const TextAttributes::Alignment kept = attributes.alignment;
    attributes.alignment = TextAttributes::Alignment::Right;
    context.drawText(text, rect, attributes);
    attributes.alignment = kept;
  } else {
    context.drawText(text, rect, attributes);
  }
}

void EventCell::drawDateTextInRect(GraphicsContext& context, const Rect& rect,
                                   TextAttributes& attributes) {
  DateLine line = dateLine(rect.width);
  context.drawText(line.left, rect, attributes);
  // This class's dateLine leaves the right text empty; only an override can fill it.
  if (!line.right.empty()) {
    const TextAttributes::Alignment kept = attributes.alignment;
    attributes.alignment = TextAttributes::Alignment::Right;
    context.drawText(line.right, rect, attributes);
    attributes.alignment = kept;
  }
}

void EventCell::localDraw(GraphicsContext& context) {
  TextAttributes& attributes = sharedDateFontAttibutes();
  std::shared_ptr<CalendarColours> calendar = calendarColours();
  const CellColours colours = coloursOf(calendar.get());
  const float l = titleLineHeight_, n = narrowingForText_;
  const float w = tempBounds_.width, h = tempBounds_.height;
  const float rx = realBounds_.x;
  // Records the day and side this image is rendered for; updateEvent compares them with the
  // present to decide on a new rendering.
  drawnFor_ = present();

  context.save();
  // Inset by 2 so that the border, 2 points wide along this path, stays inside the image.
  const BezierPath box = BezierPath::roundedRectangle({2, 2, w - 4, h - 4}, radius_);
  context.clip(box);

  // The header strip along the top edge and the body below it, both short of the cut at the
  // right edge; where the cell begins left of the view, the header begins at the view's edge.
  Rect header{0, h - headerHeight_, w - n, headerHeight_};
  Rect body{0, 0, w - n, h - headerHeight_};
  // In the image's own coordinates the view's edge lies at -rx. With rx at -9 the header starts at
  // 9 and loses 9 in width, so its right end stays where it was.
  if (rx < 0) {
    header.x += -rx;
    header.width -= -rx;
  }
  context.blendRect(header, colours.border);

  const TextColours text = textColours();
  const Rect inset{header.x + 3, header.y, header.width - 6, header.height};
  // y grows upwards here, so the first line drawn is the lower one: time-to-go below, date above.
  // With only one of them shown, that one takes this place.
  Rect line{inset.x + 2, inset.y, inset.width - 2, l};
  attributes.colour = text.header.text;
  attributes.halo = text.header.halo;
  if (view_.displayToGo()) {
    drawToGoInRect(context, line, attributes, view_.goingLeft());
    line.y += l;
  }
  if (view_.displayDate()) drawDateTextInRect(context, line, attributes);

  fillGradient(context, colours.gradientStart, colours.gradientEnd, body);

  Rect title{body.x + 3, body.y + 1, body.width - 6, body.height - 2};
  title.x += 2;
  title.width -= 2;
  // Only the title is moved to the view's edge; the gradient still fills the body under the cut.
  if (rx < 0) {
    title.x += -rx;
    title.width -= -rx;
  }
  // A box nearly gone past the left edge leaves no room: cut to a width of 14 with rx at -9, the
  // title's width comes to 14 - 6 - 2 - 9 = -3 and it is skipped.
  if (title.width > 2) {
    attributes.colour = text.title.text;
    attributes.halo = text.title.halo;
    context.drawText(summary(), title, attributes);
  }
  // The attributes are shared: the next user sets its own colour, and finds no halo.
  attributes.halo.reset();

  auto event = icalEvent();
  if (view_.showAddressBookPhoto() && event && event->hasImage()) {
    if (!photo_ && view_.photos()) {
      // Decoded once per photo's bytes; in the background the view is drawn again once done.
      auto birthday = std::dynamic_pointer_cast<BirthdayEvent>(event);
      // The callback holds the view and not this cell, which may be destroyed before the decoding
      // ends.
      TimelineView& view = view_;
      if (birthday && birthday->image())
        photo_ = view_.photos()->photo(*birthday->image(), [&view] { view.setNeedsDisplay(); });
    }
    if (photo_) {
      context.drawImage(
          *photo_,
          Rect{(title.width - photoSize_.width) / 2 + 2, 3, photoSize_.width, photoSize_.height},
          1);
    }
  }

  context.restore();
  // Stroked after the restore, since the clip to the same path would cut off the outer half of the
  // border.
  context.stroke(box, colours.border, 2);
}

}  // namespace tw
