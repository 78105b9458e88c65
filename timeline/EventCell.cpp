/*
 * Turns one occurrence into a box on the timeline: its date and time-to-go texts, the schedule of
 * their renewal and its rectangle at the present moment. Construction sets the texts and books the
 * first renewal; a renewal asks for a repaint if the rendered image no longer matches the present,
 * then books the next. The measured text widths feed calcBounds, so the texts have to be set
 * before the geometry is computed. Placement owns the row through setYPos, while calcBounds moves
 * the box sideways as time passes. needsUpdate_, drawnFor_ and previousBounds_ are shared with
 * drawing, which renders the image and records what it shows.
 */
#include "timeline/EventCell.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/Clocks.h"
#include "base/StringFormat.h"
#include "base/StringTables.h"
#include "calendar/BirthdayEvent.h"
#include "calendar/Event.h"
#include "calendar/Occurrence.h"
#include "model/CalloutQueue.h"
#include "preferences/Preferences.h"
#include "timeline/DateLineFormatters.h"
#include "timeline/TimelineView.h"
#include "ui/ImageInfo.h"
#include "ui/TextLayout.h"

namespace tw {

namespace {

constexpr std::string_view kLocalised = "Localised";

}  // namespace

Rect integralRect(const Rect& rect) {
  // The two edges are rounded apart, not the width: x 10.8 with width 5.4 ends at 16.2, giving 10
  // to 17, width 7. Rounding the width up to 6 would end at 16 and lose the last 0.2.
  if (rect.width <= 0 || rect.height <= 0) return {};
  float x = std::floor(rect.x), y = std::floor(rect.y);
  float maxX = std::ceil(rect.x + rect.width), maxY = std::ceil(rect.y + rect.height);
  return {x, y, maxX - x, maxY - y};
}

// Positive values shrink the rectangle and negative ones grow it: calcAndSetBounds passes -10 to
// gain 10 points on each side, 20 in width and height.
Rect insetRect(const Rect& rect, float dx, float dy) {
  return {rect.x + dx, rect.y + dy, rect.width - 2 * dx, rect.height - 2 * dy};
}

bool rectsIntersect(const Rect& a, const Rect& b) {
  if (a.width <= 0 || a.height <= 0 || b.width <= 0 || b.height <= 0) return false;
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

EventCell::EventCell(std::shared_ptr<Occurrence> dataEvent, TimelineView& view)
    : dataEvent_(std::move(dataEvent)), view_(view) {
  // setTheTexts calls the virtual relativeTimeString; during construction that is this class's
  // version, even for a derived cell.
  setTheTexts();
  scheduleNextUpdateEvent();
}

EventCell::~EventCell() {
  // The queue was given a bare pointer to this cell, so a callout left behind would run on a
  // destroyed object.
  CalloutQueue::Global().removeCalloutForObject(this);
}

std::shared_ptr<Event> EventCell::icalEvent() const {
  return dataEvent_->icalEvent();
}

std::shared_ptr<CalendarColours> EventCell::calendarColours() const {
  auto event = dataEvent_->icalEvent();
  return event ? event->calendarColours() : nullptr;
}

std::string EventCell::uid() const {
  auto event = dataEvent_->icalEvent();
  return event && event->uid() ? *event->uid() : std::string();
}

std::string EventCell::file() const {
  auto event = dataEvent_->icalEvent();
  return event ? event->file() : std::string();
}

const std::string& EventCell::summary() const {
  return dataEvent_->summary();
}

void EventCell::setYPos(float y) {
  // calcBounds takes its y from tempBounds_, so the row set here survives the recomputing of x and
  // size.
  tempBounds_.y = y;
  realBounds_.y = y;
}

void EventCell::setHidden(bool hidden) {
  if (hidden == hidden_) return;
  // Set before the rest because scheduleNextUpdateEvent returns at once for a hidden cell; coming
  // into sight would otherwise book no renewal.
  hidden_ = hidden;
  if (hidden) {
    CalloutQueue::Global().removeCalloutForObject(this, kUpdateEvent);
    cachedImage_.reset();
    return;
  }
  // In sight again: the texts of now, rendered afresh at the next paint, renewed from here on.
  setTheTexts();
  needsUpdate_ = true;
  view_.setNeedsDisplayInRect(tempBounds_);
  scheduleNextUpdateEvent();
}

const CalendarDate& EventCell::getStart() const {
  return dataEvent_->getStart();
}
const CalendarDate& EventCell::getEnd() const {
  return dataEvent_->getEnd();
}

double EventCell::duration() const {
  auto event = dataEvent_->icalEvent();
  return event ? event->getDuration() : getEnd().secondsSince(getStart());
}

std::string EventCell::relativeTimeString() const {
  return dataEvent_->timeIntervalToString();
}

float EventCell::textWidth(std::string_view text) const {
  return view_.textLayout().lineWidth(text, sharedDateFontAttibutes());
}

int EventCell::today() {
  return CalendarDate::now().dayOfCommonEra();
}

bool EventCell::setTheTexts() {
  bool changed = false;
  if (view_.displayDate()) {
    std::string text = dataEvent_->makeDateTimeText();
    if (!dateTimeText_ || *dateTimeText_ != text) {
      // Measured before the move below, which gives the string away.
      dateTimeWidth_ = textWidth(text);
      dateTimeText_ = std::move(text);
      changed = true;
    }
  } else if (dateTimeText_) {
    dateTimeText_.reset();
    changed = true;
  }
  if (view_.displayToGo()) {
    std::string text = relativeTimeString();
    timeLeftWidth_ = textWidth(text);
    if (!timeLeftText_ || *timeLeftText_ != text) {
      timeLeftText_ = std::move(text);
      changed = true;
    }
  } else if (timeLeftText_) {
    // Switching a line off counts as a change too, since the image still shows it.
    timeLeftText_.reset();
    changed = true;
  }
  if (changed) needsUpdate_ = true;
  return changed;
}

EventCell::Present EventCell::present() const {
  return {today(), toGoRightAligned(view_.goingLeft())};
}

void EventCell::scheduleNextUpdateEvent() {
  if (hidden_) return;
  CalloutQueue::Global().addTargetSeconds(dataEvent_->whenWillRemainingTimeTextChangeNext(), this,
                                          kUpdateEvent);
}

void EventCell::updateEvent() {
  // Rendered and repainted again only when its image would show something else: other texts,
  // or another present behind them (the day the date line counts from, the side the time-to-go
  // text sits on). Cells that keep their image are not marked, so their places are not drawn.
  const bool changed = setTheTexts();
  // needsUpdate_ is tested as well, so a rendering already asked for elsewhere, such as by adopt,
  // still gets its repaint.
  if (changed || needsUpdate_ || !drawnFor_ || *drawnFor_ != present()) {
    needsUpdate_ = true;
    // The image may still stand at an older place than the current rectangle, so both are
    // repainted.
    view_.setNeedsDisplayInRect(previousBounds_);
    view_.setNeedsDisplayInRect(tempBounds_);
  }
  // Booked even when nothing changed; each renewal books the next, and skipping one would stop the
  // texts for good.
  scheduleNextUpdateEvent();
}

void EventCell::performCallout(Selector selector, void*) {
  if (selector == kUpdateEvent) updateEvent();
}

float EventCell::titleHeight(float lineHeight, float width) const {
  float height = view_.textLayout().wrappedHeight(summary(), width, sharedDateFontAttibutes());
  return std::min(height, 4 * lineHeight);
}

float EventCell::cachedTitleHeight(float lineHeight, float width) {
  // The title never changes; its height only with the width (settings, a resized view).
  if (lineHeight != titleForLine_ || width != titleForWidth_) {
    titleHeight_ = titleHeight(lineHeight, width);
    titleForLine_ = lineHeight;
    titleForWidth_ = width;
  }
  return titleHeight_;
}

std::optional<Size> EventCell::photoPixelSize() {
  if (!photoRead_) {
    // Marked before the attempt, so a photo that cannot be read is not tried again at each
    // geometry computation.
    photoRead_ = true;
    auto birthday = std::dynamic_pointer_cast<BirthdayEvent>(dataEvent_->icalEvent());
    if (birthday && birthday->image() && view_.imageInfo())
      photoPixelSize_ = view_.imageInfo()->pixelSize(*birthday->image());
  }
  return photoPixelSize_;
}

Rect EventCell::calcBounds() {
  const Rect db = view_.drawingBounds();
  const double W = db.width;
  const double S = view_.displayTimeSpan();
  const double O = view_.displayTimeOffset();
  // Points per second of the visible span: 1000 points over 10000 seconds give 0.1, so an event
  // 2000 seconds ahead with no offset lies 200 points in.
  const double k = W / S;
  const double d = duration();
  auto event = dataEvent_->icalEvent();
  const bool allDay = event ? event->allDayEvent() : dataEvent_->isAllDay();

  if (titleLineHeight_ < 0.1f)
    titleLineHeight_ = view_.textLayout().defaultLineHeight(sharedDateFontAttibutes());
  const float l = titleLineHeight_;
  radius_ = kRadius;

  auto w = static_cast<float>(d / S * W);
  // A text-sized box takes the wider line plus 10: widths 120 and 98 give 130, raised to the
  // minimum of 134. All-day events stay proportional to time in either mode, with a minimum of 50.
  if (!view_.proportionalWidth() && !allDay) {
    w = std::max(dateTimeWidth_, timeLeftWidth_) + 10;
    w = std::max(w, kMinimumTextWidth);
  } else {
    w = std::max(w, kMinimumProportionalWidth);
  }

  // One line of height for each text shown. localDraw lays out its lines by the same two view
  // settings, so both have to change together.
  headerHeight_ = 1.0f;
  if (view_.displayDate()) headerHeight_ += l;
  if (view_.displayToGo()) headerHeight_ += l;

  float h = cachedTitleHeight(l, w - 2) + headerHeight_ + 2 + 2 + 1;

  photoSize_ = {};
  if (view_.showAddressBookPhoto() && event && event->hasImage()) {
    if (auto size = photoPixelSize()) {
      photoSize_ = *size;
      // The longer side is brought to 96 and the other follows: 192 by 128 becomes 96 by 64.
      // Smaller photos are not enlarged.
      if (std::max(size->width, size->height) > kLargestPhotoSide) {
        if (size->width > size->height)
          photoSize_ = {kLargestPhotoSide, size->height * kLargestPhotoSide / size->width};
        else
          photoSize_ = {kLargestPhotoSide / size->height * size->width, kLargestPhotoSide};
      }
      h += photoSize_.height + 2;
    }
  }

  const double now = currentTime();
  const double s = getStart().instant() - now;
  const double e = getEnd().instant() - now;
  const bool left = view_.goingLeft();
  double x;
  if (s >= 0) {
    // Before the start the leading edge marks the start time. For travel to the right the position
    // is mirrored and the width taken off, as x is still the left edge.
    x = left ? (s - O) * k : W - (s - O) * k - w;
  } else if (e >= 0 && !allDay) {
    // While the event runs, the box slides by its own width over the occurrence's length, whatever
    // its width stands for: 900 seconds into 3600, a box of 200 has moved 50. It thus meets the
    // positions before the start and after the end without a jump.
    const double D = getEnd().secondsSince(getStart());
    const double along = (D > 0 ? s * w / D : 0) - O * k;
    x = left ? along : W - along - w;
  } else {
    // After the end, and for an all-day event under way, the trailing edge marks the end time.
    x = left ? (e - O) * k - w : W - (e - O) * k;
  }
  if (s < 0) ended_ = e < 0;

  auto fx = static_cast<float>(x);
  const float y = tempBounds_.y;
  // Stored before the cuts below, so realBounds_ keeps the full width.
  realBounds_ = {fx, y, w, h};

  const float right = db.x + db.width;
  offScreen_ = fx > right || db.x > fx + w;
  if (!offScreen_) {
    const float m = radius_ + 2;
    // With the right edge at 1000, a box at 900 of width 300 is cut to 109. Its rounded corners
    // fall outside the view, and the narrowing of 9 ends the texts at 1000.
    if (fx + w > right + m) {
      narrowingForText_ = m;
      w = right - fx + m;
    } else {
      narrowingForText_ = 0;
    }
    // The left cut keeps the right edge in place: x -50 with width 200 becomes x -9 with width
    // 159, both ending at 150.
    if (fx < -m) {
      const float c = -fx - m;
      fx = -m;
      w -= c;
    }
  }
  return {fx, y, w, h};
}

Rect EventCell::calcAndSetBounds() {
  Rect r = integralRect(calcBounds());
  // calcBounds has already refreshed its other results by now; only the repaint and moved_ depend
  // on the rectangle having changed.
  if (r != tempBounds_) {
    view_.setNeedsDisplayInRect(insetRect(previousBounds_, -10, -10));
    view_.setNeedsDisplayInRect(insetRect(tempBounds_, -10, -10));
    view_.setNeedsDisplayInRect(r);
    tempBounds_ = r;
    moved_ = true;
  }
  return r;
}

std::string EventCell::dateAsStringShortened(const CalendarDate& date, int level,
                                             DateFormatter& formatter) const {
  using Style = DateFormatter::Style;
  formatter.setDateStyle(level == 0   ? Style::Full
                         : level == 1 ? Style::Long
                         : level == 2 ? Style::Medium
                                      : Style::Short);
  // The current year is taken in the date's own zone, as around New Year two zones can be in
  // different years. The style is set first because the pattern to shorten comes from it.
  if (date.year() == CalendarDate::now().inZone(date.zone()).year()) {
    const std::string pattern = formatter.pattern();
    const std::string shortened = DateLineFormatters::withoutYear(pattern);
    if (shortened != pattern) formatter.setPattern(shortened);
  }
  return formatter.stringFromDate(date);
}

std::string EventCell::shortenedDate(const CalendarDate& date, int level) const {
  const bool thisYear = date.year() == CalendarDate::now().inZone(date.zone()).year();
  return view_.dateLineFormatters().date(level, thisYear).stringFromDate(date);
}

EventCell::DateLine EventCell::dateLine(float width) const {
  const std::string time = view_.dateLineFormatters().time().stringFromDate(getStart());
  const int startDay = dayNumber(getStart());
  const int now = today();
  if (startDay == now) return {time, {}};
  std::string text;
  // Tries the fullest form first and stops at the first that fits; if none does, the short form of
  // level 3 is kept although it is too wide.
  for (int level = 0; level <= 3; ++level) {
    std::string day = startDay == now + 1   ? localizedString("Tomorrow", kLocalised)
                      : startDay == now - 1 ? localizedString("Yesterday", kLocalised)
                                            : shortenedDate(getStart(), level);
    text = formatString("%@ - %@", {day, time});
    if (textWidth(text) <= width) break;
  }
  return {text, {}};
}

bool EventCell::toGoRightAligned(bool goingLeft) const {
  const double now = currentTime();
  // Rounded to whole seconds, so a start 0.4 seconds ago still counts as not yet past.
  const double s = std::round(getStart().instant() - now);
  const double e = std::round(getEnd().instant() - now);
  // A running event counts as past only when the preference for time remaining is on. Going left,
  // the text then moves from the left side to the right; going right, the reverse.
  const bool past = s < 0 && (e < 0 || view_.preferences().displayTimeRemaining());
  return goingLeft ? past : !past;
}

}  // namespace tw
