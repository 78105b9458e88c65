/*
 * Builds a MyView of the size in the options, equips it with swatch panels and hands it out by
 * reference; the reference holds only while the frame lives.
 */
#include "shell/cli/TimelineFrame.h"

#include "model/DataModel.h"
#include "platform/cairo/PixbufImageDecoder.h"
#include "preferences/Preferences.h"
#include "timeline/MyView.h"
#include "timeline/TimelineSwatchPanels.h"

namespace tw {

struct TimelineFrame::Parts {
  std::unique_ptr<MyView> view;
};

TimelineFrame::TimelineFrame(DataModel&, Preferences&, const RenderOptions& options,
                             const std::string&, bool)
    : parts_(std::make_unique<Parts>()) {
  Rect frame{0, 0, static_cast<float>(options.width), static_cast<float>(options.height)};
  parts_->view = std::make_unique<MyView>(frame, nullptr);
  // The panels take a reference to the view, so the view must exist first.
  parts_->view->setSwatches(std::make_unique<TimelineSwatchPanels>(
      *parts_->view, std::make_unique<PixbufImageDecoder>()));
}

// Defined here because destroying Parts needs its complete type.
TimelineFrame::~TimelineFrame() = default;

View& TimelineFrame::view() {
  return *parts_->view;
}

// Consults no state: the answer is true from construction on.
bool TimelineFrame::settled() const {
  return true;
}

}  // namespace tw
