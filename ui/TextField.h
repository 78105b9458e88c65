// TextField: a line of text, checked as it is typed, with a message beside it.
#pragma once

#include <string>

#include "ui/Control.h"

namespace tw {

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

}  // namespace tw
