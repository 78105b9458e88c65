// DesktopCalendarsFollower: keeps the desktop's calendar service read and followed for as long
// as the data model's sources include it, whenever it joined them.
#pragma once

#include <memory>

namespace tw {

class DataModel;
class DesktopCalendarService;
struct DesktopCalendars;

// The service is watched once, from the first time the model's location holds the desktop's
// calendars (at start or when the preferences window adds them). Each reading goes into the
// feed of the location the model reads now, and a location made afresh (the Store tab's changes)
// is handed the latest reading at once, so the desktop's calendars never blink out of the
// timeline while the sources change.
class DesktopCalendarsFollower {
 public:
  DesktopCalendarsFollower(DesktopCalendarService& service, DataModel& model);
  ~DesktopCalendarsFollower();
  DesktopCalendarsFollower(const DesktopCalendarsFollower&) = delete;
  DesktopCalendarsFollower& operator=(const DesktopCalendarsFollower&) = delete;

  // Looks at the model's sources now and after every reading of them.
  void follow();
  bool watching() const { return watching_; }
  // Whether the service's latest reading came with a calendar (false before any reading).
  bool answered() const;

 private:
  void check();
  void received(std::shared_ptr<const DesktopCalendars> reading);

  DesktopCalendarService& service_;
  DataModel& model_;
  bool watching_ = false;
  std::shared_ptr<const DesktopCalendars> latest_;
  // Gone with the follower: a reading handed over later finds no one.
  std::shared_ptr<DesktopCalendarsFollower*> self_;
};

}  // namespace tw
