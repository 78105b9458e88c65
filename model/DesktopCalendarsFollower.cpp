/*
 * Passes readings from the desktop calendar service into the feed of the model's desktop source
 * and has the model read again. follow() starts it; from then on each "DataChanged" leads back to
 * check(), which starts the watch once a location has such a feed and later refills feeds that
 * lack the latest reading.
 */
#include "model/DesktopCalendarsFollower.h"

#include "base/DesktopCalendars.h"
#include "base/NotificationCenter.h"
#include "calendar/StoreLocation.h"
#include "model/DataModel.h"
#include "model/Notifications.h"
#include "services/DesktopCalendarService.h"

namespace tw {
namespace {

// The desktop's feed of the location the model reads, or none when it reads no such source.
std::shared_ptr<DesktopCalendars::Feed> feedOf(const DataModel& model) {
  for (const CalendarSource& source : model.location().sources)
    if (source.kind == CalendarSource::Kind::Desktop && source.desktop) return source.desktop;
  return nullptr;
}

}  // namespace

DesktopCalendarsFollower::DesktopCalendarsFollower(DesktopCalendarService& service,
                                                   DataModel& model)
    : service_(service), model_(model), self_(std::make_shared<DesktopCalendarsFollower*>(this)) {}

DesktopCalendarsFollower::~DesktopCalendarsFollower() {
  NotificationCenter::Global().removeObserver(this);
  *self_ = nullptr;
}

void DesktopCalendarsFollower::follow() {
  NotificationCenter::Global().addObserver(this, notifications::kDataChanged,
                                           [this](const Notification&) { check(); });
  check();
}

void DesktopCalendarsFollower::check() {
  auto feed = feedOf(model_);
  if (!feed) return;
  if (!watching_) {
    watching_ = true;
    // The service's callback holds only a weak reference, so a reading that arrives after the
    // destructor is dropped.
    std::weak_ptr<DesktopCalendarsFollower*> self = self_;
    service_.watch([self](std::shared_ptr<const DesktopCalendars> reading) {
      if (auto alive = self.lock(); alive && *alive) (*alive)->received(std::move(reading));
    });
    return;
  }
  // A location made afresh starts with an empty feed: it gets the latest reading.
  if (latest_ && feed->current() != latest_) {
    feed->set(latest_);
    NotificationCenter::Global().post(notifications::kCalendarsUpdate);
  }
}

bool DesktopCalendarsFollower::answered() const {
  return latest_ && latest_->answered && !latest_->calendars.empty();
}

void DesktopCalendarsFollower::received(std::shared_ptr<const DesktopCalendars> reading) {
  // Kept even when the location has no desktop feed now, so that check() can fill one that appears
  // later.
  latest_ = std::move(reading);
  if (auto feed = feedOf(model_)) feed->set(latest_);
  NotificationCenter::Global().post(notifications::kCalendarsUpdate);
}

}  // namespace tw
