#include "shell/FullScreenWindow.h"

#include "ui/FullScreenViewState.h"

namespace tw {

bool FullScreenWindow::keyDown(const KeyEvent& event, FullScreenViewState& exposeMode) {
  if (event.type != KeyEventType::KeyDown || event.keySymbol != kKeyEscape) return false;
  if (!exposeMode.isFullScreenViewShown()) return false;
  exposeMode.closeFullScreenView();
  return true;
}

}  // namespace tw
