// HeadlessScreenSaverService: a screen saver and a session lock whose answers tests set, given at
// once or held back until the test lets them go.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "services/ScreenSaverService.h"
#include "services/SessionLockService.h"

namespace tw {

class HeadlessScreenSaverService : public ScreenSaverService, public SessionLockService {
 public:
  // None: nothing answers (no screen saver, no logind).
  void setActive(std::optional<bool> active) { active_ = active; }
  void setLocked(std::optional<bool> locked) { locked_ = locked; }
  // The session is locked or unlocked now (as logind announces it).
  void changeLock(bool locked) {
    locked_ = locked;
    if (lockChanged_) lockChanged_(locked);
  }
  // While held, questions wait for answerHeld(), which answers them with the values then set.
  void setHoldAnswers(bool hold) { hold_ = hold; }
  void answerHeld() {
    auto held = std::move(held_);
    held_.clear();
    for (auto& [isLock, answer] : held) answer(isLock ? locked_ : active_);
  }
  int questions() const { return questions_; }

  void getActive(ScreenSaverService::Answer answer) override { ask(false, std::move(answer)); }
  void getLocked(SessionLockService::Answer answer) override { ask(true, std::move(answer)); }
  void setLockChangedHandler(std::function<void(bool)> handler) override {
    lockChanged_ = std::move(handler);
  }

 private:
  void ask(bool isLock, std::function<void(std::optional<bool>)> answer) {
    ++questions_;
    if (hold_)
      held_.emplace_back(isLock, std::move(answer));
    else
      answer(isLock ? locked_ : active_);
  }

  std::optional<bool> active_;
  std::optional<bool> locked_;
  bool hold_ = false;
  int questions_ = 0;
  std::vector<std::pair<bool, std::function<void(std::optional<bool>)>>> held_;
  std::function<void(bool)> lockChanged_;
};

}  // namespace tw
