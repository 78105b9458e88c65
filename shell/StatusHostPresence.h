// StatusHostPresence: follows whether a panel shows the status item, and lets closing the window
// quit Tidewell only while none does.
#pragma once

#include <functional>

namespace tw {

class StatusItem;
class WindowModes;

// Without a host (a panel's status area) nothing on the desktop could end Tidewell, so closing
// the normal window or the list view quits; when a host comes later (a bar started after
// Tidewell) closing no longer quits, and when the host goes the rule comes back, with the normal
// window opened if none is shown (the status menu was the only way in).
class StatusHostPresence {
 public:
  // Not owned; item may be none (never a host). Says in the log when there is no host at start.
  StatusHostPresence(StatusItem* item, WindowModes& modes, std::function<void()> quit);
  ~StatusHostPresence();
  StatusHostPresence(const StatusHostPresence&) = delete;
  StatusHostPresence& operator=(const StatusHostPresence&) = delete;

  bool hasHost() const { return hasHost_; }

 private:
  void apply(bool atStart);

  StatusItem* item_;
  WindowModes& modes_;
  std::function<void()> quit_;
  bool hasHost_ = false;
};

}  // namespace tw
