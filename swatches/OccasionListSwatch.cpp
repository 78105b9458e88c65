/*
 * Keeps a sorted list of coming events and the timers that keep it current. Reading the list
 * replaces the rows, lays them out, schedules the next refresh and repaints. A refresh normally
 * just lays the same rows out again, which renews their texts; once a listed event has begun, the
 * list is read again instead. Layout comes before rendering, because pages are filled from the row
 * heights.
 */
#include "swatches/OccasionListSwatch.h"

#include <algorithm>

#include "calendar/iCalEventBirthday.h"
#include "model/Clocks.h"
#include "model/DataEvent.h"
#include "model/Notifications.h"
#include "platform/CalendarDate.h"
#include "platform/Image.h"
#include "platform/NotificationCenter.h"
#include "preferences/PreferenceKeys.h"

namespace tw {

SpecialEventListSwatch::SpecialEventListSwatch(SwatchHost& host, DefaultsStore& defaults,
                                               SwatchDataSource& source)
    : ListBaseCell(host, defaults), source_(source) {
  interItemVerticalGap_ = 0;
  // The base declares layoutItems() and rectPreferenceKey() pure, so the swatch is placed here,
  // where virtual calls already reach this class's overrides.
  setBounds(savedOrDefaultBounds(kDefaultBounds));
  setupPreferences();
  NotificationCenter::Global().addObserver(this, notifications::kSpecialEventsUpdated,
                                           [this](const Notification&) { specialEventsUpdated(); });
  updatesTimer_ =
      RunLoop::Global().scheduleTimer(kRereadInterval, true, [this] { getSpecialEvents(); });
  getSpecialEvents();
  getNextUpdateTime();
}

SpecialEventListSwatch::~SpecialEventListSwatch() {
  // The observer, the delayed call and both timers hold a plain this pointer, so all of them are
  // cancelled before the swatch goes away.
  NotificationCenter::Global().removeObserver(this);
  RunLoop::Global().cancelPerform(this);
  if (updatesTimer_) updatesTimer_->invalidate();
  if (updateEventsTimer_) updateEventsTimer_->invalidate();
}

std::string_view SpecialEventListSwatch::rectPreferenceKey() const {
  return kSpecialEventsSwatchRect;
}

Size SpecialEventListSwatch::minSize() const {
  return {70, 3 * textLayout().defaultLineHeight(textAttributes()) + 10};
}

void SpecialEventListSwatch::setupPreferences() {
  setBackgroundColour(defaults().colourForKey(kPDatas1).value_or(Colour::white(1, 0.8)));
  // Clamped while still a long long, so a huge stored number cannot overflow the int; a stored 0
  // passes through and setCycleTime counts it as 1.
  setCycleTime(static_cast<int>(
      std::clamp<long long>(defaults().integerForKey(kSpecialEventCycleTimeValue), 0, 1 << 30)));
  setOpacity(defaults().floatForKey(kPDatas01));
}

void SpecialEventListSwatch::getSpecialEvents() {
  double now = currentTime();
  std::vector<std::shared_ptr<SpecialEventListItem>> rows;
  for (const auto& event : source_.getSpecialEvents()) {
    // The comparison is strict, so an event starting at this very moment is already left out.
    if (event && event->getStart().instant() > now)
      rows.push_back(std::make_shared<SpecialEventListItem>(event));
  }
  // Stable, so events with the same start keep the order in which the source gave them.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return a->getStart().instant() < b->getStart().instant();
  });
  const ImageDecoder* decoder = host().swatchImageDecoder();
  if (decoder && defaults().boolForKey(kShowAddressBookPhoto)) {
    for (const auto& row : rows) {
      auto birthday = std::dynamic_pointer_cast<iCalEventBirthday>(row->eventCell()->icalEvent());
      if (birthday && birthday->image()) row->setPhoto(decoder->decode(*birthday->image()));
    }
  }
  // The new rows must be in place first: the layout, the refresh delay and the repaint below all
  // work from itemsArray_.
  setItemsArray(Items(rows.begin(), rows.end()));
  layoutItems();
  getNextUpdateTime();
  needsDisplay();
}

void SpecialEventListSwatch::specialEventsUpdated() {
  getSpecialEvents();
  setupPreferences();
  needsDisplay();
}

void SpecialEventListSwatch::doRedrawAllEvents() {
  layoutItems();
  needsDisplay();
  getNextUpdateTime();
}

std::optional<double> SpecialEventListSwatch::nextRefreshDelay() const {
  // The smallest class among the rows wins. An empty list stays at 3 and so is refreshed at the
  // next midnight.
  int c = 3;
  for (const auto& row : itemsArray_) {
    // The unchecked cast relies on itemsArray_ holding nothing but SpecialEventListItem rows,
    // which is what getSpecialEvents puts there.
    int k = static_cast<const SpecialEventListItem&>(*row).getNextTimeToUpdate();
    if (k == -1) return std::nullopt;
    c = std::min(c, k);
  }
  if (c == 0) return 10.0;
  double now = currentTime();
  CalendarDate n(now, TimeZone::defaultZone());
  CalendarDate next;
  if (c == 1) {
    // At 10:15:20 this gives 10:16:00, a delay of 40 seconds. The field can reach 60 here, as the
    // hour can reach 24 and the day 32 below, so fromFields has to carry the excess over.
    next = CalendarDate::fromFields(n.year(), n.month(), n.day(), n.hour(), n.minute() + 1, 0,
                                    n.zone());
  } else if (c == 2) {
    next = CalendarDate::fromFields(n.year(), n.month(), n.day(), n.hour() + 1, 0, 0, n.zone());
  } else {
    next = CalendarDate::fromFields(n.year(), n.month(), n.day() + 1, 0, 0, 0, n.zone());
  }
  // The floor of one second keeps the timer from firing again at once when the boundary is only a
  // fraction away.
  return std::max(1.0, next.instant() - now);
}

void SpecialEventListSwatch::getNextUpdateTime() {
  auto delay = nextRefreshDelay();
  if (!delay) {
    // A listed event has begun: read the list again, which drops it.
    RunLoop::Global().cancelPerform(this, kSpecialEventsUpdated);
    // Deferred, not called directly, because specialEventsUpdated leads back into this method
    // through getSpecialEvents. Cancelling the earlier request first leaves a single re-read
    // pending however often this runs.
    RunLoop::Global().performAfterDelay(this, kSpecialEventsUpdated, kStartedRereadDelay,
                                        [this] { specialEventsUpdated(); });
    return;
  }
  // The previous one-shot timer is dropped first, so repeated calls do not pile up refreshes.
  if (updateEventsTimer_) updateEventsTimer_->invalidate();
  updateEventsTimer_ =
      RunLoop::Global().scheduleTimer(*delay, false, [this] { doRedrawAllEvents(); });
}

void SpecialEventListSwatch::layoutItems() {
  TextAttributes attributes = textAttributes();
  float width = bounds().width - 17;
  for (const auto& row : itemsArray_) {
    // Measuring a row also renews its texts, which is why doRedrawAllEvents needs no separate step
    // for them.
    static_cast<SpecialEventListItem&>(*row).calcHeightWithWidth(width, textLayout(), attributes);
  }
  sumHeights();
}

void SpecialEventListSwatch::drawLinesForImage(SwatchPage& page) {
  int count = static_cast<int>(itemsArray_.size());
  // The loop increments before use, so a first index of -1 starts the page at row 0.
  lastDrawnItem_ = firstItemIndex_;
  float width = page.size.width, top = page.size.height;
  for (;;) {
    ++lastDrawnItem_;
    if (lastDrawnItem_ >= count || lastDrawnItem_ < 0) {
      // -1 marks that the rows ran out; a page that starts after -1 begins at row 0 again.
      lastDrawnItem_ = -1;
      return;
    }
    float h = itemsArray_[lastDrawnItem_]->height();
    // Rows stack downward from the top edge. On a page 200 high, rows of 76, 81 and 76 get bottoms
    // at 124, 43 and -33, so the third does not fit and placeRow ends the page.
    top = top - h;
    if (!placeRow(page, lastDrawnItem_, {0, top, width - 1, h})) return;
  }
}

}  // namespace tw
