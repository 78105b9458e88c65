// Controls: the state of a window's controls (check box, radio group, pop-up menu, slider,
// numeric field, text field, colour well), which the platform's widgets show and drive.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Colour.h"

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

class CheckBox : public Control {
 public:
  bool state() const { return state_; }
  void setState(bool on);
  void userSetState(bool on);

 private:
  bool state_ = false;
};

// Cells with tags; at most one selected (selectedTag -1 when none).
class RadioGroup : public Control {
 public:
  void setTags(std::vector<int> tags);
  const std::vector<int>& tags() const { return tags_; }
  int selectedTag() const { return selectedTag_; }
  // A tag that no cell has leaves no cell selected.
  void selectCellWithTag(int tag);
  void userSelectTag(int tag);

 private:
  std::vector<int> tags_;
  int selectedTag_ = -1;
};

// A menu of items chosen by index (-1 when none is selected).
class PopUpButton : public Control {
 public:
  void setItemTitles(std::vector<std::string> titles);
  const std::vector<std::string>& itemTitles() const { return titles_; }
  int numberOfItems() const { return static_cast<int>(titles_.size()); }
  int indexOfSelectedItem() const { return selected_; }
  // An index outside the items leaves none selected.
  void selectItemAtIndex(int index);
  void userSelectItem(int index);

 private:
  std::vector<std::string> titles_;
  int selected_ = -1;
};

// A value in a range, dragged live: the action runs at each step of a drag (isTracking true) and
// once more at its release (isTracking false).
class Slider : public Control {
 public:
  void setRange(double minimum, double maximum);
  double minValue() const { return min_; }
  double maxValue() const { return max_; }
  double doubleValue() const { return value_; }
  int intValue() const;               // rounded
  void setDoubleValue(double value);  // clamped to the range
  bool isTracking() const { return tracking_; }
  void userDrag(double value);
  void userRelease();
  // A single change that is not a drag (a key press, a click on the trough).
  void userSetValue(double value);

 private:
  double min_ = 0, max_ = 1, value_ = 0;
  bool tracking_ = false;
};

// A whole number in a range (a spin button), so that text that is not a number is never taken.
// An editable field sends its action when the user commits it (leaving it, Enter, closing the
// window); a display-only field only shows its number.
class NumberField : public Control {
 public:
  void setRange(long long minimum, long long maximum);
  long long minValue() const { return min_; }
  long long maxValue() const { return max_; }
  long long integerValue() const { return value_; }
  void setIntegerValue(long long value);  // clamped to the range
  bool isEditable() const { return editable_; }
  void setEditable(bool editable) { editable_ = editable; }
  void userCommit(long long value);
  // Clears the field (a number that is not set); integerValue() then reads the minimum.
  void setEmpty();
  bool isEmpty() const { return empty_; }

 private:
  long long min_ = 0, max_ = 1'000'000'000, value_ = 0;
  bool editable_ = true;
  bool empty_ = false;
};

// A line of text, checked as the user types (the edit handler) and taken when committed (the
// action). A message shown next to the field says what is wrong with the text ("" for none).
class TextField : public Control {
 public:
  const std::string& stringValue() const { return text_; }
  void setStringValue(std::string text);
  void setEditHandler(Action handler) { editHandler_ = std::move(handler); }
  const std::string& message() const { return message_; }
  void setMessage(std::string message);
  void userEdit(std::string text);
  void userCommit(std::string text);

 private:
  std::string text_;
  std::string message_;
  Action editHandler_;
};

// A colour with opacity, picked live in the colour chooser: the action runs at each step
// (isTracking true) and at the end of the choice (false).
class ColourWell : public Control {
 public:
  const Colour& colour() const { return colour_; }
  void setColour(const Colour& colour);
  bool isTracking() const { return tracking_; }
  void userPick(const Colour& colour, bool tracking);

 private:
  Colour colour_;
  bool tracking_ = false;
};

}  // namespace tw
