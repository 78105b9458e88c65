/*
 * Keeps one pointer for the whole program; Global falls back to a state that is never shown.
 */
#include "ui/FullScreenViewState.h"

namespace tw {
namespace {

class NeverShown : public FullScreenViewState {
 public:
  bool isFullScreenViewShown() const override { return false; }
  void closeFullScreenView() override {}
};

NeverShown& never() {
  static NeverShown mode;
  return mode;
}

FullScreenViewState*& installed() {
  static FullScreenViewState* mode = nullptr;
  return mode;
}

}  // namespace

FullScreenViewState& FullScreenViewState::Global() {
  FullScreenViewState* mode = installed();
  return mode ? *mode : never();
}

void FullScreenViewState::install(FullScreenViewState* mode) {
  // Not owned, so a state must be removed before it is destroyed, or Global would return a
  // dangling reference.
  installed() = mode;
}

}  // namespace tw
