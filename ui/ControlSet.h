// ControlSet: a window's controls by their layout names, made on first request.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "ui/Controls.h"

namespace tw {

class ControlSet {
 public:
  // The control of that name and kind, made (and handed to the binder) on first request. Asking
  // for one name as two kinds answers a fresh control of the second kind that nothing shows.
  Button& button(std::string_view name) { return get<Button>(name); }
  CheckBox& checkBox(std::string_view name) { return get<CheckBox>(name); }
  RadioGroup& radioGroup(std::string_view name) { return get<RadioGroup>(name); }
  PopUpButton& popUpButton(std::string_view name) { return get<PopUpButton>(name); }
  Slider& slider(std::string_view name) { return get<Slider>(name); }
  NumberField& numberField(std::string_view name) { return get<NumberField>(name); }
  TextField& textField(std::string_view name) { return get<TextField>(name); }
  ColourWell& colourWell(std::string_view name) { return get<ColourWell>(name); }

  // The control of that name, or none.
  Control* find(std::string_view name) const;
  const std::map<std::string, std::unique_ptr<Control>, std::less<>>& controls() const {
    return controls_;
  }

  // The platform connects each new control to its widget (reading the layout's ranges, items and
  // tags into it) before the control is handed out.
  using Binder = std::function<void(const std::string& name, Control& control)>;
  void setBinder(Binder binder) { binder_ = std::move(binder); }

 private:
  template <class Kind>
  Kind& get(std::string_view name) {
    auto found = controls_.find(name);
    if (found != controls_.end()) {
      if (auto* control = dynamic_cast<Kind*>(found->second.get())) return *control;
      orphans_.push_back(std::make_unique<Kind>());
      return static_cast<Kind&>(*orphans_.back());
    }
    auto made = std::make_unique<Kind>();
    Kind& control = *made;
    std::string key(name);
    controls_.emplace(key, std::move(made));
    if (binder_) binder_(key, control);
    return control;
  }

  std::map<std::string, std::unique_ptr<Control>, std::less<>> controls_;
  std::vector<std::unique_ptr<Control>> orphans_;
  Binder binder_;
};

}  // namespace tw
