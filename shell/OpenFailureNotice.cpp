/*
 * Logs each failure to open something; the first of its kind also raises an alert.
 */
#include "shell/OpenFailureNotice.h"

#include "base/Log.h"
#include "base/StringTables.h"
#include "ui/WindowService.h"

namespace tw {

void OpenFailureNotice::tell(const std::string& kind, const std::string& title,
                             const std::string& message) {
  NSLog(title + ": " + message);
  AlertPanel* alerts = windows_.alertPanel();
  // insert answers false for a kind already told. Without an alert panel nothing is inserted.
  if (!alerts || !told_.insert(kind).second) {
    windows_.beep();
    return;
  }
  Alert alert;
  alert.style = Alert::Style::Warning;
  alert.title = title;
  alert.message = message;
  alert.buttons = {localizedString("OK")};
  windows_.activateIgnoringOtherApps();
  alerts->runAlert(alert);
}

}  // namespace tw
