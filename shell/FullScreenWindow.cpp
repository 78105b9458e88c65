/*
 * Takes Escape only while the hot-key view is up; otherwise it answers false and changes nothing.
 */
#include "shell/FullScreenWindow.h"

#include "platform/ExposeMode.h"

namespace tw {

bool FullScreenWindow::keyDown(const KeyEvent& event, ExposeMode& exposeMode) {
  if (event.type != KeyEventType::KeyDown || event.keySymbol != kKeyEscape) return false;
  if (!exposeMode.isInExposeMode()) return false;
  exposeMode.closeHotkeyWindow();
  return true;
}

}  // namespace tw
