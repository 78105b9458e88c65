/*
 * Keeps the values of the window controls and reports them to two listeners. The program's setters
 * store a permitted value and run the change handler so that the widget follows; most skip it when
 * nothing differs, but the range, tag and title setters run it each time. The user* methods do
 * nothing on a disabled control; those that carry a value go through the same setter, then run the
 * action even if the value stayed the same. Typing in a text field runs the edit handler instead.
 */
#include "platform/Controls.h"

#include <algorithm>
#include <cmath>

namespace tw {

void Control::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  changed();
}

void Control::setToolTip(std::string text) {
  if (text == toolTip_) return;
  toolTip_ = std::move(text);
  changed();
}

void Control::sendAction() {
  if (action_) action_();
}

void Control::changed() {
  if (changeHandler_) changeHandler_();
}

void CheckBox::setState(bool on) {
  if (state_ == on) return;
  state_ = on;
  changed();
}

void CheckBox::userSetState(bool on) {
  if (!isEnabled()) return;
  setState(on);
  sendAction();
}

void RadioGroup::setTags(std::vector<int> tags) {
  tags_ = std::move(tags);
  // -1 stands for no selection; a selected tag that the new list lacks falls back to it.
  if (std::find(tags_.begin(), tags_.end(), selectedTag_) == tags_.end()) selectedTag_ = -1;
  changed();
}

void RadioGroup::selectCellWithTag(int tag) {
  int selected = std::find(tags_.begin(), tags_.end(), tag) != tags_.end() ? tag : -1;
  if (selected == selectedTag_) return;
  selectedTag_ = selected;
  changed();
}

void RadioGroup::userSelectTag(int tag) {
  if (!isEnabled()) return;
  selectCellWithTag(tag);
  sendAction();
}

void PopUpButton::setItemTitles(std::vector<std::string> titles) {
  titles_ = std::move(titles);
  // The selection is kept by index, not by title: index 2 stays with three new titles and becomes
  // -1 with two.
  if (selected_ >= numberOfItems()) selected_ = -1;
  changed();
}

void PopUpButton::selectItemAtIndex(int index) {
  int selected = index >= 0 && index < numberOfItems() ? index : -1;
  if (selected == selected_) return;
  selected_ = selected;
  changed();
}

void PopUpButton::userSelectItem(int index) {
  if (!isEnabled()) return;
  selectItemAtIndex(index);
  sendAction();
}

void Slider::setRange(double minimum, double maximum) {
  min_ = minimum;
  // A maximum below the minimum collapses the range to the minimum, because std::clamp is
  // undefined for reversed bounds.
  max_ = std::max(minimum, maximum);
  value_ = std::clamp(value_, min_, max_);
  changed();
}

int Slider::intValue() const {
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
  return static_cast<int>(std::lround(value_));
}

void Slider::setDoubleValue(double value) {
  // NaN would pass through the clamp and, being unequal to itself, count as a change every time.
  if (std::isnan(value)) value = min_;
  value = std::clamp(value, min_, max_);
  if (value == value_) return;
  value_ = value;
  changed();
}

void Slider::userDrag(double value) {
  if (!isEnabled()) return;
  // The action runs while tracking_ is true; userRelease() clears it and runs the action once more
  // for the final value.
  tracking_ = true;
  setDoubleValue(value);
  sendAction();
}

void Slider::userRelease() {
  if (!isEnabled() || !tracking_) return;
  tracking_ = false;
  sendAction();
}

void Slider::userSetValue(double value) {
  if (!isEnabled()) return;
  tracking_ = false;
  setDoubleValue(value);
  sendAction();
}

void NumberField::setRange(long long minimum, long long maximum) {
  min_ = minimum;
  max_ = std::max(minimum, maximum);
  value_ = std::clamp(value_, min_, max_);
  changed();
}

void NumberField::setIntegerValue(long long value) {
  value = std::clamp(value, min_, max_);
  // An empty field may already hold the requested number, and must still get through to become
  // non-empty.
  if (value == value_ && !empty_) return;
  value_ = value;
  empty_ = false;
  changed();
}

void NumberField::setEmpty() {
  if (empty_) return;
  empty_ = true;
  value_ = min_;
  changed();
}

void NumberField::userCommit(long long value) {
  if (!isEnabled() || !editable_) return;
  setIntegerValue(value);
  sendAction();
}

void TextField::setStringValue(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  changed();
}

void TextField::setMessage(std::string message) {
  if (message == message_) return;
  message_ = std::move(message);
  changed();
}

void TextField::userEdit(std::string text) {
  if (!isEnabled()) return;
  setStringValue(std::move(text));
  if (editHandler_) editHandler_();
}

void TextField::userCommit(std::string text) {
  if (!isEnabled()) return;
  setStringValue(std::move(text));
  // The edit handler runs before the action, and both see the new text.
  if (editHandler_) editHandler_();
  sendAction();
}

void ColourWell::setColour(const Colour& colour) {
  if (colour == colour_) return;
  colour_ = colour;
  changed();
}

void ColourWell::userPick(const Colour& colour, bool tracking) {
  if (!isEnabled()) return;
  // Set before setColour(), whose change handler already runs with the new tracking state.
  tracking_ = tracking;
  setColour(colour);
  sendAction();
}

}  // namespace tw
