// FakeDesktopServices: a screen saver on a test's session bus and a logind on a private system
// bus of its own, answering as the test says.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "tests/support/ChildProcess.h"

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;

namespace tw::test {

// org.freedesktop.ScreenSaver (GetActive, ActiveChanged) on the session bus, and, unless told
// not to, org.freedesktop.login1 (GetSession, GetSessionByPID, a session with LockedHint and its
// PropertiesChanged) on a bus daemon that stands in for the system bus. The services answer on
// a thread of their own.
class FakeDesktopServices {
 public:
  FakeDesktopServices(const std::string& sessionBus, bool withLogind);
  ~FakeDesktopServices();
  FakeDesktopServices(const FakeDesktopServices&) = delete;
  FakeDesktopServices& operator=(const FakeDesktopServices&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // The address to give as DBUS_SYSTEM_BUS_ADDRESS.
  const std::string& systemBus() const { return systemBus_; }

  // Sets what GetActive answers and announces it (ActiveChanged).
  void setScreenSaverActive(bool active);
  // Sets the session's LockedHint and announces it (PropertiesChanged).
  void setLocked(bool locked);

  struct Service;

 private:
  bool startSystemBus();
  void serve();

  std::string sessionBusAddress_;
  bool withLogind_;
  std::string systemBus_;
  std::string error_;
  std::unique_ptr<ChildProcess> systemBusDaemon_;
  std::unique_ptr<Service> service_;
  std::thread thread_;
};

}  // namespace tw::test
