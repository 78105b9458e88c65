// DesktopCalendars: the calendars the desktop's calendar service (Evolution Data Server) handed
// over, as iCalendar text, and the holder that passes the latest reading between threads.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tw {

struct DesktopCalendars {
  struct Calendar {
    std::string uid;                   // the service's source uid
    std::string title;                 // its display name
    std::string colour;                // "#rrggbb" or ""
    std::string account;               // the account it belongs to ("" for a local one)
    std::vector<std::string> objects;  // VEVENT, VTODO and VTIMEZONE texts
    std::string problem;               // why it could not be read ("" when read)
    bool taskList = false;             // a task list (its objects are todos), not a calendar
  };
  std::vector<Calendar> calendars;
  bool answered = false;  // the service answered on the session bus
  std::string problem;    // why it did not, when not
  double readAt = 0;      // seconds since 1970 of the reading

  // The latest reading, shared by every copy of a store location and read on any thread.
  class Feed {
   public:
    std::shared_ptr<const DesktopCalendars> current() const {
      std::lock_guard lock(mutex_);
      return current_;
    }
    void set(std::shared_ptr<const DesktopCalendars> reading) {
      std::lock_guard lock(mutex_);
      current_ = std::move(reading);
    }

   private:
    mutable std::mutex mutex_;
    std::shared_ptr<const DesktopCalendars> current_;
  };
};

}  // namespace tw
