// FullScreenViewState: what views ask of the application about the full-screen view.
#pragma once

#include <string_view>

namespace tw {

// Posted on NotificationCenter::Global() (sender: the full-screen view state in force) right after
// the full-screen view has opened or closed. The timeline view clears its selection and resets its
// cursor areas on it.
inline constexpr std::string_view kFullScreenViewDidChangeNotification =
    "TidewellExposeModeDidChange";

class FullScreenViewState {
 public:
  virtual ~FullScreenViewState() = default;

  // The one the application installed; without one, a mode that is never on.
  static FullScreenViewState& Global();
  static void install(FullScreenViewState* mode);  // not owned; nullptr removes it

  // Whether the full-screen view (the shade with the timeline above it) is up.
  virtual bool isFullScreenViewShown() const = 0;
  // Takes the full-screen view away if it is up.
  virtual void closeFullScreenView() = 0;
};

}  // namespace tw
