// CrossFadeAnimator: replaced cells fade out and new cells fade in over 0.8 seconds.
#pragma once

#include <memory>
#include <vector>

#include "timeline/Animator.h"

namespace tw {

class EventCell;
class TimelineView;

class CrossFadeAnimator : public Animator {
 public:
  // The single-precision 0.8 seconds.
  static constexpr double kDuration = static_cast<double>(0.8f);

  using Cells = std::vector<std::shared_ptr<EventCell>>;
  // Turns fading on for every cell and takes the first step, so that the old cells are at full
  // opacity and the new ones invisible. An instant cross-fade (fewer animations) shows the new
  // cells whole and the old ones not at all from the start, and ends on its first frame.
  CrossFadeAnimator(TimelineView& view, Cells oldCells, Cells newCells, bool instant = false);

  // Factors 1 - f for the old cells and f for the new ones, f the part of 0.8 s gone by; at the
  // end the old cells leave the view's cells and fading stops.
  void doStep() override;

  double startTime() const { return startTime_; }

 private:
  TimelineView& view_;
  Cells oldCells_;
  Cells newCells_;
  double startTime_;
  bool instant_;
};

}  // namespace tw
