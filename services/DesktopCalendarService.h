// DesktopCalendarService: the desktop's calendar service (Evolution Data Server), read only.
#pragma once

#include <functional>
#include <memory>

#include "base/DesktopCalendars.h"

namespace tw {

class DesktopCalendarService {
 public:
  virtual ~DesktopCalendarService() = default;
  // Whether the service answers on the session bus with at least one enabled calendar (waits a
  // few seconds at most).
  virtual bool answers() = 0;
  // Reads every enabled calendar and task list now, waiting for the answers (the one-shot
  // commands).
  virtual std::shared_ptr<const DesktopCalendars> readNow() = 0;
  // Reads on a thread of its own, never holding up the caller, and then watches each calendar
  // through a view: each reading (the first and one after every burst of changes) is handed to
  // changed on the main loop. Ends with the service.
  virtual void watch(std::function<void(std::shared_ptr<const DesktopCalendars>)> changed) = 0;
};

}  // namespace tw
