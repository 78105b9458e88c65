/*
 * Lets an Escape press close the full-screen view; other keys, releases and Escape without the
 * view answer false.
 */
#include "shell/FullScreenWindow.h"

#include "ui/FullScreenViewState.h"

namespace tw {

bool FullScreenWindow::keyDown(const KeyEvent& event, FullScreenViewState& fullScreenView) {
  if (event.type != KeyEventType::KeyDown || event.keySymbol != kKeyEscape) return false;
  if (!fullScreenView.isFullScreenViewShown()) return false;
  fullScreenView.closeFullScreenView();
  return true;
}

}  // namespace tw
