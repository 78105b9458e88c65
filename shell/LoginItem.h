// LoginItem: keeps the user's autostart entry in line with "kStartsAtLogin".
#pragma once

namespace tw {

class LoginItem {
 public:
  virtual ~LoginItem() = default;
  // Adds or removes the autostart entry as the setting says.
  virtual void checkStartupItem() = 0;
};

}  // namespace tw
