// TimelineViewBase: the view under the timeline view: it keeps the bounds that geometry measures
// against and folds shadow renewals into one.
#pragma once

#include "base/RunLoop.h"
#include "ui/View.h"

namespace tw {

class TimelineViewBase : public View {
 public:
  static constexpr Selector kPerformResetShadow = "performResetShadow";
  static constexpr double kResetShadowDelay = 0.01;

  explicit TimelineViewBase(const Rect& frame);
  ~TimelineViewBase() override;

  // The bounds as of the last updateDrawingInformation: what geometry measures against.
  const Rect& drawingBounds() const { return drawingBounds_; }
  // Recomputes the window's shadow; X11 windows have none, so this does nothing.
  virtual void performResetShadow();
  // performResetShadow once, 0.01 s from now, however many calls come before.
  void resetShadow();
  // Copies the view's bounds into drawingBounds.
  virtual void updateDrawingInformation();

 private:
  Rect drawingBounds_;
};

}  // namespace tw
