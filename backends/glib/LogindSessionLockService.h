// LogindSessionLockService: the session's lock state from logind on the system bus (LockedHint).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "services/SessionLockService.h"

typedef struct _GDBusConnection GDBusConnection;

namespace tw {

// Finds this process's session (org.freedesktop.login1.Manager GetSession of $XDG_SESSION_ID,
// else GetSessionByPID), reads its LockedHint and follows its changes (PropertiesChanged, and
// the Lock and Unlock requests, a Lock counting as locked at once). The system bus is the one of
// the environment (DBUS_SYSTEM_BUS_ADDRESS, else the standard socket). Without a system bus, a
// logind or a session, every question is answered with none: the lock state cannot be known.
class LogindSessionLockService : public SessionLockService {
 public:
  LogindSessionLockService();
  ~LogindSessionLockService() override;
  LogindSessionLockService(const LogindSessionLockService&) = delete;
  LogindSessionLockService& operator=(const LogindSessionLockService&) = delete;

  void getLocked(Answer answer) override;
  void setLockChangedHandler(std::function<void(bool locked)> handler) override;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace tw
