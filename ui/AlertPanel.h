// AlertPanel: a modal alert with a title, a message and buttons, answering the button chosen.
#pragma once

#include <string>
#include <vector>

namespace tw {

struct Alert {
  enum class Style { Informational, Warning, Critical };
  Style style = Style::Informational;
  std::string title;
  std::string message;
  // The first is the default button.
  std::vector<std::string> buttons;
};

class AlertPanel {
 public:
  virtual ~AlertPanel() = default;
  // Shows the alert (modal to its window, when it has one) and answers the index of the button
  // chosen; closing the alert without a button answers the last button (Cancel), or 0 when there
  // is only one.
  virtual int runAlert(const Alert& alert) = 0;
};

}  // namespace tw
