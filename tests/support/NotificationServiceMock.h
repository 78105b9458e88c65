// NotificationServiceMock: python-dbusmock's notification daemon on a given session bus, and what
// it was asked to show.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

typedef struct _GDBusConnection GDBusConnection;

namespace tw::test {

class NotificationServiceMock {
 public:
  // One Notify call as the service logged it.
  struct Call {
    std::string appName, summary, body;
    std::vector<std::string> actions;
    int urgency = -1;  // the hint's byte, -1 when not given
  };

  // Starts the service on the bus (its output into logFile) and waits for its name; ok() tells.
  NotificationServiceMock(const std::string& busAddress, const std::string& logFile);
  ~NotificationServiceMock();
  NotificationServiceMock(const NotificationServiceMock&) = delete;
  NotificationServiceMock& operator=(const NotificationServiceMock&) = delete;

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  // The Notify calls so far, in order.
  std::vector<Call> calls();
  // Emits ActionInvoked for the notification, as when the user chooses that action.
  bool choose(std::uint32_t id, const std::string& action);

 private:
  bool serviceRuns();

  std::unique_ptr<ChildProcess> service_;
  GDBusConnection* probe_ = nullptr;
  bool ok_ = false;
  std::string error_;
};

}  // namespace tw::test
