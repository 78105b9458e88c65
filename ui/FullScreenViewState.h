// FullScreenViewState: what views ask of the application about the full-screen hot-key view.
#pragma once

#include <string_view>

namespace tw {

// Posted on NotificationCenter::Global() (sender: the expose mode in force) right after the
// hot-key view has opened or closed. The timeline view clears its selection and resets its
// cursor areas on it.
inline constexpr std::string_view kFullScreenViewDidChangeNotification =
    "TidewellExposeModeDidChange";

class FullScreenViewState {
 public:
  virtual ~FullScreenViewState() = default;

  // The one the application installed; without one, a mode that is never on.
  static FullScreenViewState& Global();
  static void install(FullScreenViewState* mode);  // not owned; nullptr removes it

  // Whether the hot-key view (the shade with the timeline above it) is up.
  virtual bool isFullScreenViewShown() const = 0;
  // Takes the hot-key view away if it is up.
  virtual void closeFullScreenView() = 0;
};

}  // namespace tw
