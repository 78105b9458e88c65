// ScreenSaverService: asks the session's screen saver whether it runs.
#pragma once

#include <functional>
#include <optional>

namespace tw {

class ScreenSaverService {
 public:
  // Called later, on the main loop: true or false, or none when no screen saver answered.
  using Answer = std::function<void(std::optional<bool>)>;
  virtual ~ScreenSaverService() = default;
  // Whether a screen saver is running now.
  virtual void getActive(Answer answer) = 0;
};

}  // namespace tw
