// FixedDesktopCalendarService: a desktop calendar service that hands over a reading the test
// gives, at once.
#pragma once

#include "services/DesktopCalendarService.h"

namespace tw {

class FixedDesktopCalendarService : public DesktopCalendarService {
 public:
  explicit FixedDesktopCalendarService(std::shared_ptr<const DesktopCalendars> reading)
      : reading_(std::move(reading)) {}
  bool answers() override { return reading_ && reading_->answered && !reading_->calendars.empty(); }
  std::shared_ptr<const DesktopCalendars> readNow() override { return reading_; }
  void watch(std::function<void(std::shared_ptr<const DesktopCalendars>)> changed) override {
    changed_ = std::move(changed);
    if (changed_) changed_(reading_);
  }
  // Hands over another reading, as a change in the service would.
  void change(std::shared_ptr<const DesktopCalendars> reading) {
    reading_ = std::move(reading);
    if (changed_) changed_(reading_);
  }

 private:
  std::shared_ptr<const DesktopCalendars> reading_;
  std::function<void(std::shared_ptr<const DesktopCalendars>)> changed_;
};

}  // namespace tw
