// DBusScreenSaverService: asks the session's screen saver on D-Bus whether it runs (GetActive).
#pragma once

#include "services/ScreenSaverService.h"

typedef struct _GDBusConnection GDBusConnection;

namespace tw {

// Asks, in turn, the freedesktop, GNOME, Cinnamon, MATE and Xfce screen savers on the session bus;
// the first that answers gives the answer, none answering gives none. Every call is asynchronous
// (a screen saver that hangs delays the answer by at most two seconds per name).
class DBusScreenSaverService : public ScreenSaverService {
 public:
  // The session bus of the environment.
  DBusScreenSaverService();
  ~DBusScreenSaverService() override;
  DBusScreenSaverService(const DBusScreenSaverService&) = delete;
  DBusScreenSaverService& operator=(const DBusScreenSaverService&) = delete;

  void getActive(Answer answer) override;

 private:
  struct Question;
  static void ask(Question* question);

  GDBusConnection* bus_ = nullptr;
};

}  // namespace tw
