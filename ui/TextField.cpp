/*
 * Holds a line of text and its message; typing runs the edit handler, while a commit runs it and
 * then the action, so the check has seen the final text first.
 */
#include "ui/TextField.h"

namespace tw {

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
  if (editHandler_) editHandler_();
  sendAction();
}

}  // namespace tw
