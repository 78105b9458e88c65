// LinearDayView: the timeline view under another name; it adds and changes nothing.
#pragma once

#include "timeline/MyView.h"

namespace tw {

class LinearDayView : public MyView {
 public:
  using MyView::MyView;
};

}  // namespace tw
