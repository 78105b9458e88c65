/*
 * Builds the shared state on the first call; later calls return the same object.
 */
#include "shell/WindowModeState.h"

namespace tw {

WindowModeState& WindowModeState::Global() {
  static WindowModeState state;
  return state;
}

}  // namespace tw
