/*
 * Keeps the special events panel's rows and the timers that renew them. getSpecialEvents rebuilds
 * the list from the source: events still ahead, sorted by start, with birthday photos, laid out
 * and followed by planning the next refresh. It runs at construction, on a repeating timer, on the
 * update notification, when a photo arrives and shortly after a listed event has begun. In
 * between, a one-shot timer lays the existing rows out again, at a pace set by the row whose text
 * changes soonest.
 */
#include "panels/SpecialEventsPanel.h"

#include <algorithm>

#include "base/CalendarDate.h"
#include "base/Clocks.h"
#include "base/NotificationCenter.h"
#include "calendar/BirthdayEvent.h"
#include "calendar/Occurrence.h"
#include "model/Notifications.h"
#include "preferences/PreferenceKeys.h"
#include "ui/ImageDecoder.h"
#include "ui/PhotoCache.h"

namespace tw {

SpecialEventsPanel::SpecialEventsPanel(PanelHost& host, DefaultsStore& defaults,
                                       PanelDataSource& source)
    : Panel(host, defaults), source_(source) {
  interItemVerticalGap_ = 0;
  placeAtSavedOrDefault(Corner::FarEnd);
  setupPreferences();
  NotificationCenter::Global().addObserver(this, notifications::kSpecialEventsUpdated,
                                           [this](const Notification&) { specialEventsUpdated(); });
  updatesTimer_ =
      RunLoop::Global().scheduleTimer(kRereadInterval, true, [this] { getSpecialEvents(); });
  getSpecialEvents();
  getNextUpdateTime();
}

SpecialEventsPanel::~SpecialEventsPanel() {
  // The observer, the delayed call and both timers hold callbacks that use this panel, so they are
  // withdrawn before it goes.
  NotificationCenter::Global().removeObserver(this);
  RunLoop::Global().cancelPerform(this);
  if (updatesTimer_) updatesTimer_->invalidate();
  if (updateEventsTimer_) updateEventsTimer_->invalidate();
}

std::string_view SpecialEventsPanel::rectPreferenceKey() const {
  return kSpecialEventsPanelFrame;
}

Size SpecialEventsPanel::minSize() const {
  // High enough for a card whose title measures one line, which takes three line heights plus 6:
  // at a line height of 14, 48 out of 52.
  return {70, 3 * textLayout().defaultLineHeight(textAttributes()) + 10};
}

void SpecialEventsPanel::setupPreferences() {
  setBackgroundColour(
      defaults().colourForKey(kSpecialEventsPanelBackground).value_or(Colour::white(1, 0.8)));
  // Clamped before the cast, so a stored value beyond int's range cannot overflow; a negative one
  // becomes 0.
  setCycleTime(static_cast<int>(
      std::clamp<long long>(defaults().integerForKey(kSpecialEventCycleTimeValue), 0, 1 << 30)));
  setOpacity(defaults().floatForKey(kSpecialEventsPanelOpacity));
}

void SpecialEventsPanel::getSpecialEvents() {
  double now = currentTime();
  std::vector<std::shared_ptr<SpecialEventRow>> rows;
  for (const auto& event : source_.getSpecialEvents()) {
    // Null entries are skipped, and an event starting at this very moment already counts as begun.
    if (event && event->getStart().instant() > now)
      rows.push_back(std::make_shared<SpecialEventRow>(event));
  }
  // Stable, so events with the same start keep the source's order from one reading to the next.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return a->getStart().instant() < b->getStart().instant();
  });
  const ImageDecoder* decoder = host().panelImageDecoder();
  PhotoCache* photos = host().panelPhotos();
  if ((decoder || photos) && defaults().boolForKey(kShowAddressBookPhoto)) {
    for (const auto& row : rows) {
      auto birthday = std::dynamic_pointer_cast<BirthdayEvent>(row->eventCell()->icalEvent());
      if (!birthday || !birthday->image()) continue;
      if (!photos) {
        // Without a shared cache the photo is decoded here and now, anew at each reading of the
        // list.
        row->setPhoto(decoder->decode(*birthday->image(),
                                      {PhotoCache::kDrawnPixels, PhotoCache::kDrawnPixels}));
        continue;
      }
      // Decoded once per photo's bytes, off the main loop in the application: the panel takes
      // its rows again once the photo is there.
      std::weak_ptr<bool> alive = alive_;
      // The callback may come after the panel is gone; it holds alive_ weakly, so the lock then
      // fails and this is not touched.
      row->setPhoto(photos->photo(*birthday->image(), [this, alive] {
        if (alive.lock()) getSpecialEvents();
      }));
    }
  }
  setItemsArray(Items(rows.begin(), rows.end()));
  // Must follow setItemsArray, as it works on the stored rows, and precede the repaint, which
  // needs their heights and texts.
  layoutItems();
  getNextUpdateTime();
  needsDisplay();
}

void SpecialEventsPanel::specialEventsUpdated() {
  getSpecialEvents();
  // The colour, cycle time and opacity are taken again too, so the same notification serves for
  // changed settings.
  setupPreferences();
  needsDisplay();
}

// Renews the time texts without asking the source, then plans the next run, since the timer that
// calls it fires just once.
void SpecialEventsPanel::doRedrawAllEvents() {
  layoutItems();
  needsDisplay();
  getNextUpdateTime();
}

// The smallest class among the rows decides; a begun event gives no delay at all, and an empty
// list waits for midnight. With events 10 minutes and 3 days away the classes are 1 and 2, so 1
// wins: at 14:20:30 the next refresh is due at 14:21:00, in 30 seconds.
std::optional<double> SpecialEventsPanel::nextRefreshDelay() const {
  int c = 3;
  for (const auto& row : itemsArray_) {
    int k = static_cast<const SpecialEventRow&>(*row).getNextTimeToUpdate();
    if (k == -1) return std::nullopt;
    c = std::min(c, k);
  }
  if (c == 0) return 10.0;
  double now = currentTime();
  CalendarDate n(now, TimeZone::defaultZone());
  CalendarDate next;
  if (c == 1) {
    // The field may run past its range, minute 60 at 23:59 for instance; this and the two cases
    // below count on fromFields to carry it over.
    next = CalendarDate::fromFields(n.year(), n.month(), n.day(), n.hour(), n.minute() + 1, 0,
                                    n.zone());
  } else if (c == 2) {
    next = CalendarDate::fromFields(n.year(), n.month(), n.day(), n.hour() + 1, 0, 0, n.zone());
  } else {
    next = CalendarDate::fromFields(n.year(), n.month(), n.day() + 1, 0, 0, 0, n.zone());
  }
  // At least a second, so that a boundary just ahead does not make the timer fire at once.
  return std::max(1.0, next.instant() - now);
}

void SpecialEventsPanel::getNextUpdateTime() {
  auto delay = nextRefreshDelay();
  if (!delay) {
    // A listed event has begun: read the list again, which drops it.
    RunLoop::Global().cancelPerform(this, kSpecialEventsUpdated);
    RunLoop::Global().performAfterDelay(this, kSpecialEventsUpdated, kStartedRereadDelay,
                                        [this] { specialEventsUpdated(); });
    return;
  }
  // The old timer is stopped before it is replaced, or both would fire and each would plan
  // another.
  if (updateEventsTimer_) updateEventsTimer_->invalidate();
  updateEventsTimer_ =
      RunLoop::Global().scheduleTimer(*delay, false, [this] { doRedrawAllEvents(); });
}

void SpecialEventsPanel::layoutItems() {
  TextAttributes attributes = textAttributes();
  float width = bounds().width - 17;
  for (const auto& row : itemsArray_) {
    // This also renews the row's texts, which is why a plain layout is enough to bring the time to
    // go up to date.
    static_cast<SpecialEventRow&>(*row).calcHeightWithWidth(width, textLayout(), attributes);
  }
  sumHeights();
}

// Places rows from the top down, starting with the one after firstItemIndex_, so an index of -1
// begins at row 0. On a page 100 high, rows of 48 get their bottoms at 52 and 4, and a third would
// start at -44. If placeRow answers false, the page ends with lastDrawnItem_ at that row; once the
// rows run out it is -1.
void SpecialEventsPanel::drawLinesForImage(PanelPage& page) {
  int count = static_cast<int>(itemsArray_.size());
  lastDrawnItem_ = firstItemIndex_;
  float width = page.size.width, top = page.size.height;
  for (;;) {
    ++lastDrawnItem_;
    if (lastDrawnItem_ >= count || lastDrawnItem_ < 0) {
      lastDrawnItem_ = -1;
      return;
    }
    float h = itemsArray_[lastDrawnItem_]->height();
    top = top - h;
    if (!placeRow(page, lastDrawnItem_, {0, top, width - 1, h})) return;
  }
}

}  // namespace tw
