// Control: the base of every window control (enabled state, tool tip, action, widget handler).
#pragma once

#include <functional>
#include <string>

namespace tw {

// What every control has: an enabled state, an action run when the user changes it, and a
// handler through which the platform's widget follows changes made by the program. The user*
// operations are what the widget (or a test) calls when the user acts; they do nothing while the
// control is disabled.
class Control {
 public:
  using Action = std::function<void()>;
  virtual ~Control() = default;

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  void setAction(Action action) { action_ = std::move(action); }
  void setChangeHandler(std::function<void()> handler) { changeHandler_ = std::move(handler); }
  // Runs the action (the user changed the control).
  void sendAction();
  // The help text the widget shows when the pointer rests on it ("" for none).
  const std::string& toolTip() const { return toolTip_; }
  void setToolTip(std::string text);

 protected:
  void changed();

 private:
  bool enabled_ = true;
  std::string toolTip_;
  Action action_;
  std::function<void()> changeHandler_;
};

}  // namespace tw
