// Animator: one running animation of the timeline view, stepped on every animation frame.
#pragma once

namespace tw {

class Animator {
 public:
  virtual ~Animator() = default;
  bool finished() const { return finished_; }
  // Advances the animation to the present moment.
  virtual void doStep() {}

 protected:
  bool finished_ = false;
};

}  // namespace tw
