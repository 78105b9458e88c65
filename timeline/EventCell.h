// EventCell: one occurrence on the timeline, with its texts, their renewal and its geometry.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/CalendarDate.h"
#include "base/DateFormatter.h"
#include "base/ReadableText.h"
#include "base/Rect.h"
#include "model/CalloutTarget.h"
#include "panels/TimelineItem.h"
#include "ui/GraphicsContext.h"
#include "ui/OffscreenImage.h"

namespace tw {

class Occurrence;
class TimelineView;

// The smallest rectangle of whole points that encloses the rectangle (NSIntegralRect); a
// rectangle of no width or no height gives the zero rectangle.
Rect integralRect(const Rect& rect);
// The rectangle grown by d on every side.
Rect insetRect(const Rect& rect, float dx, float dy);
// Rectangles that overlap with a positive area.
bool rectsIntersect(const Rect& a, const Rect& b);

class EventCell : public TimelineItem, public CalloutTarget {
 public:
  // The texts' colours on the calendar's colours: the date and time on the header strip, the
  // title on the body's gradient, each reaching the readable contrast on what it stands on as
  // the cell shows (ReadableText); the calendar's own colours stay.
  struct TextColours {
    ReadableText header, title;
  };
  TextColours textColours() const;
  // Where the cell shows: its opacity and what lies under it.
  ReadableText::Backdrop backdrop() const;
  static constexpr Selector kUpdateEvent = "updateEvent";
  static constexpr float kRadius = 7;
  // The cut of a box at the view's edges lies this far beyond them (radius + 2).
  static constexpr float kEdgeMargin = kRadius + 2;
  static constexpr float kMinimumTextWidth = 134;
  static constexpr float kMinimumProportionalWidth = 50;
  static constexpr float kLargestPhotoSide = 96;

  // The texts of the date line: the left one drawn as it is, the right one right-aligned.
  struct DateLine {
    std::string left;
    std::string right;
  };

  // Keeps the occurrence and the view (not owned), sets its texts and schedules their renewal.
  EventCell(std::shared_ptr<Occurrence> dataEvent, TimelineView& view);
  ~EventCell() override;
  EventCell(const EventCell&) = delete;
  EventCell& operator=(const EventCell&) = delete;

  const std::shared_ptr<Occurrence>& dataEvent() const { return dataEvent_; }
  // Takes over the same occurrence read again (a new object after a re-read) when the cell shows
  // it as it is: the same uid, start, end, title and kind, no photo on either, the cell not
  // fading. Its measurements, renewal timer and image are kept; its texts are renewed (unless
  // hidden), and the image is rendered again when the calendar's colours changed. False, and
  // nothing changed, otherwise.
  bool adopt(const std::shared_ptr<Occurrence>& again);
  std::shared_ptr<Event> icalEvent() const override;
  std::shared_ptr<CalendarColours> calendarColours() const override;
  std::string uid() const override;
  std::string file() const override;
  const std::string& summary() const;
  TimelineView& myView() const { return view_; }

  bool ended() const { return ended_; }
  bool needsUpdate() const { return needsUpdate_; }
  void needsUpdate(bool flag) { needsUpdate_ = flag; }
  bool moved() const { return moved_; }
  void setMoved(bool flag) { moved_ = flag; }
  bool offScreen() const { return offScreen_; }
  bool fading() const { return fading_; }
  float fadeFactor() const { return fadeFactor_; }
  void turnFadingOn() { fading_ = true; }
  void turnFadingOff() { fading_ = false; }
  void setFadeFactor(float factor) { fadeFactor_ = factor; }
  // The row chosen by placement: the y of both the drawn and the full rectangle.
  void setYPos(float y);
  // Whether the cell lies under enough opaque cells drawn over it that nothing of it can be seen
  // (the view tells, after each placement and movement step). A hidden cell renews no text and
  // holds no image; a cell coming out from under them renews its texts at once, is rendered
  // afresh and schedules its next renewal.
  bool hidden() const { return hidden_; }
  void setHidden(bool hidden);
  // Whether the cell, drawn at the view's opacity, covers what lies under its body: not fading,
  // not fading out beyond the finish line, and in opaque colours.
  bool coversWhenDrawn(float viewAlpha) const;

  const CalendarDate& getStart() const;
  std::optional<CalendarDate> occurrenceStart() const override { return getStart(); }
  const CalendarDate& getEnd() const;
  // The calendar event's duration in seconds (not this occurrence's end minus start).
  virtual double duration() const;
  // The time-to-go or time-since text.
  virtual std::string relativeTimeString() const;

  // Renews the date line and the time-to-go texts and their widths, marking the cell for
  // re-rendering when one changed; whether one did.
  bool setTheTexts();
  // Schedules updateEvent for the moment the time-to-go text next changes.
  void scheduleNextUpdateEvent();
  // The texts' renewal: new texts, a repaint of the old and new places when the image would
  // change, the next renewal.
  void updateEvent();
  void performCallout(Selector selector, void* userInfo) override;

  // Height of the title wrapped to the width: at most four lines of lineHeight.
  virtual float titleHeight(float lineHeight, float width) const;
  // The drawn rectangle: whole points, cut at the view's edges; y is the row from placement.
  const Rect& bounds() const { return tempBounds_; }
  // The full rectangle of the last geometry computation, not cut and not rounded.
  const Rect& realBounds() const { return realBounds_; }
  // Where the cell image was last drawn; drawing sets it.
  const Rect& previousBounds() const { return previousBounds_; }
  void setPreviousBounds(const Rect& rect) { previousBounds_ = rect; }
  // After a re-render the full rectangle is the drawn one.
  void setRealBounds(const Rect& rect) { realBounds_ = rect; }
  // The geometry for the present moment (sets radius, header height, line height, photo size,
  // ended, the full rectangle, offScreen and the narrowing of the texts).
  Rect calcBounds();
  // calcBounds rounded out to whole points and made the drawn rectangle, repainting the old and
  // new places when it moved.
  Rect calcAndSetBounds();

  // The date in the formatter at a level of shortening (0 full, 1 long, 2 medium, 3 short),
  // without its year when it lies in the current year.
  virtual std::string dateAsStringShortened(const CalendarDate& date, int level,
                                            DateFormatter& formatter) const;
  // dateAsStringShortened with the view's formatters, made once for all cells.
  std::string shortenedDate(const CalendarDate& date, int level) const;
  // The date line that fits a width: "Tomorrow - 9:30", the shortened date and the time, or the
  // time alone for today.
  virtual DateLine dateLine(float width) const;
  // Whether the time-to-go text is drawn right-aligned for the direction of travel.
  bool toGoRightAligned(bool goingLeft) const;

  // Drawing (timeline/EventCellDrawing.cpp).
  // Composites the cell at the opacity (times the fade factor while fading, and fading out an
  // ended cell beyond the finish line), re-rendering its image first when it needs one.
  void drawInViewAlpha(GraphicsContext& context, float alpha);
  // The opacity drawInViewAlpha composites at for the view's opacity, from the fade and the
  // ended cell's distance beyond the finish line.
  float compositingAlpha(float alpha) const;
  // Renders the cell at its size with its origin at (0, 0): the rounded box clipped, the header
  // strip in the border colour with its two lines, the body gradient, the title, the photo and
  // the 2-point border.
  void localDraw(GraphicsContext& context);
  // The time-to-go line in the rectangle, right-aligned where toGoRightAligned says.
  void drawToGoInRect(GraphicsContext& context, const Rect& rect, TextAttributes& attributes,
                      bool goingLeft);
  // The date line that fits the rectangle's width.
  void drawDateTextInRect(GraphicsContext& context, const Rect& rect, TextAttributes& attributes);
  // The body's horizontal blend from start to end, opaque; 0, or kGradientOutOfMemory.
  static int fillGradient(GraphicsContext& context, const Colour& start, const Colour& end,
                          const Rect& rect);
  // The rendered image of the cell, if any.
  const OffscreenImage* cachedImage() const { return cachedImage_.get(); }

  float radius() const { return radius_; }
  float headerHeight() const { return headerHeight_; }
  float narrowingForText() const { return narrowingForText_; }
  float titleLineHeight() const { return titleLineHeight_; }
  const std::optional<std::string>& dateTimeText() const { return dateTimeText_; }
  const std::optional<std::string>& timeLeftText() const { return timeLeftText_; }
  float dateTimeWidth() const { return dateTimeWidth_; }
  float timeLeftWidth() const { return timeLeftWidth_; }
  Size photoSize() const { return photoSize_; }

 protected:
  // Width of a text on one line in the shared attributes.
  float textWidth(std::string_view text) const;
  // Whole days of the common era: the date's own, and today's in the local zone.
  static int dayNumber(const CalendarDate& date) { return date.dayOfCommonEra(); }
  static int today();

 private:
  // The photo's pixel size, read once; none when the event has no photo that can be read.
  std::optional<Size> photoPixelSize();
  // titleHeight, measured again only when the line height or the width changed.
  float cachedTitleHeight(float lineHeight, float width);
  // What the image shows of the present besides its texts: the day the date line counts from
  // (Today, Tomorrow, the year left out) and the side the time-to-go text sits on.
  struct Present {
    int day = 0;
    bool toGoRight = false;
    bool operator==(const Present&) const = default;
  };
  Present present() const;

  std::shared_ptr<Occurrence> dataEvent_;
  TimelineView& view_;
  float radius_ = 0;
  float headerHeight_ = 0;
  float narrowingForText_ = 0;
  float titleLineHeight_ = 0;
  bool needsUpdate_ = false;
  // The present the image was last rendered for; none before the first rendering.
  std::optional<Present> drawnFor_;
  bool moved_ = false;
  bool offScreen_ = false;
  bool hidden_ = false;
  std::optional<std::string> dateTimeText_;
  std::optional<std::string> timeLeftText_;
  float dateTimeWidth_ = 0;
  float timeLeftWidth_ = 0;
  float fadeFactor_ = 0;
  bool fading_ = false;
  bool ended_ = false;
  Rect tempBounds_;
  Rect realBounds_;
  Rect previousBounds_;
  Size photoSize_;
  bool photoRead_ = false;
  float titleForLine_ = -1, titleForWidth_ = -1, titleHeight_ = 0;
  std::optional<Size> photoPixelSize_;
  std::unique_ptr<OffscreenImage> cachedImage_;
  float cachedScale_ = 0;
  std::shared_ptr<Image> photo_;
};

}  // namespace tw
