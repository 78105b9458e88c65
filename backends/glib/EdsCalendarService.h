// EdsCalendarService: Evolution Data Server's calendars and task lists through its D-Bus
// interfaces (GIO), read only.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "services/DesktopCalendarService.h"

namespace tw {

// Lists the enabled calendar and task-list sources of the source registry (Sources5,
// GetManagedObjects; each source's key file gives its name, colour and enabled state), opens
// each through the calendar factory (the newest interface version known first, then older
// ones), fetches its objects as iCalendar text, with the zones they name, and, when watching,
// follows each through a view and the registry itself (sources added, removed or changed), whose
// changes are gathered for one second before a new reading.
// A calendar that cannot be opened (a password prompt, offline) is listed with the reason and
// skipped; when watching, such a reading is tried again after half a minute. Nothing is ever
// written to the service. Every call has a time limit.
class EdsCalendarService : public DesktopCalendarService {
 public:
  EdsCalendarService();
  ~EdsCalendarService() override;
  EdsCalendarService(const EdsCalendarService&) = delete;
  EdsCalendarService& operator=(const EdsCalendarService&) = delete;

  bool answers() override;
  std::shared_ptr<const DesktopCalendars> readNow() override;
  void watch(std::function<void(std::shared_ptr<const DesktopCalendars>)> changed) override;

  struct Watcher;

 private:
  std::unique_ptr<Watcher> watcher_;
  std::thread thread_;
};

}  // namespace tw
