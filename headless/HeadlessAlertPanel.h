// HeadlessAlertPanel: an alert panel for tests that records every alert and answers as told.
#pragma once

#include <deque>
#include <vector>

#include "ui/AlertPanel.h"

namespace tw {

class HeadlessAlertPanel : public AlertPanel {
 public:
  int runAlert(const Alert& alert) override {
    shown.push_back(alert);
    if (answers.empty()) return 0;
    int answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::vector<Alert> shown;
  // The buttons the user chooses, in order; the default button once they run out.
  std::deque<int> answers;
};

}  // namespace tw
