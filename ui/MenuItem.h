// MenuItem: one item of a menu, with its title, check mark, key and action.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tw {

class MenuItem {
 public:
  using Action = std::function<void()>;

  MenuItem(std::string title, Action action, bool checkable = false);
  static std::unique_ptr<MenuItem> separator();

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  bool isSeparator() const { return separator_; }
  // Whether the item shows a check mark place (a radio-like mark) at all.
  bool isCheckable() const { return checkable_; }
  // 1 on, 0 off.
  int state() const { return state_; }
  void setState(int state);
  // An insensitive item is shown greyed and does nothing.
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // The key shown beside the title ("F8"), or "" for none.
  const std::string& keyEquivalent() const { return keyEquivalent_; }
  void setKeyEquivalent(std::string key);

  // Runs the action when the item is enabled (the user chose it).
  void activate();

  // The platform's rendering of the item follows changes through this handler.
  void setChangeHandler(std::function<void(const MenuItem&)> handler);

 private:
  void changed();

  std::string title_;
  Action action_;
  bool checkable_ = false;
  bool separator_ = false;
  int state_ = 0;
  bool enabled_ = true;
  std::string keyEquivalent_;
  std::function<void(const MenuItem&)> changeHandler_;
};

}  // namespace tw
