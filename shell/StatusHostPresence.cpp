/*
 * Keeps what closing the window does in step with whether a host shows the status item. The
 * constructor reads the state and applies it once, then the handler applies each later change. The
 * destructor clears the handler, which captures this.
 */
#include "shell/StatusHostPresence.h"

#include "base/Log.h"
#include "shell/WindowModes.h"
#include "ui/StatusItem.h"

namespace tw {

StatusHostPresence::StatusHostPresence(StatusItem* item, WindowModes& modes,
                                       std::function<void()> quit)
    : item_(item), modes_(modes), quit_(std::move(quit)) {
  hasHost_ = item_ && item_->hasHost();
  apply(true);
  if (item_)
    item_->setHostChangedHandler([this](bool hasHost) {
      // A report of the state already held is dropped, so it neither logs again nor opens a
      // window.
      if (hasHost == hasHost_) return;
      hasHost_ = hasHost;
      apply(false);
    });
}

StatusHostPresence::~StatusHostPresence() {
  if (item_) item_->setHostChangedHandler({});
}

void StatusHostPresence::apply(bool atStart) {
  if (hasHost_) {
    // An empty function takes back the quit action set while there was no host.
    modes_.setCloseQuits({});
    if (!atStart)
      NSLog(
          "A status-notifier host came on the session bus: the status menu shows, and closing "
          "the window no longer quits Tidewell.");
    return;
  }
  NSLog(atStart ? "No status-notifier host on the session bus: the status menu is not shown; the "
                  "window modes are in Tidewell's desktop menu entry."
                : "The status-notifier host left the session bus: the status menu is not shown; "
                  "closing the window quits Tidewell.");
  // Nothing else on the desktop could end Tidewell: closing its window does.
  modes_.setCloseQuits(quit_);
  // With no window shown the status menu was the only way in.
  if (!atStart && !modes_.currentWindow()) modes_.openWindowMode(0, false);
}

}  // namespace tw
