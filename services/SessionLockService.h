// SessionLockService: whether the user's session is locked, and when that changes.
#pragma once

#include <functional>
#include <optional>

namespace tw {

class SessionLockService {
 public:
  // Called later, on the main loop: true or false, or none when the lock state cannot be known.
  using Answer = std::function<void(std::optional<bool>)>;
  virtual ~SessionLockService() = default;
  virtual void getLocked(Answer answer) = 0;
  // Called on the main loop whenever the session is locked (true) or unlocked (false).
  virtual void setLockChangedHandler(std::function<void(bool locked)> handler) = 0;
};

}  // namespace tw
