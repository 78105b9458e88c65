/*
 * Builds a timeline view of a fixed size with no window around it and hands it out for painting.
 * The constructor makes the text and image helpers first, gives the view pointers to them and to
 * the caller's model and preferences, and then sets the background and the panels. The model and
 * preferences are passed by address, not copied.
 */
#include "render/TimelineFrame.h"

#include "backends/cairo/PangoTextLayout.h"
#include "backends/cairo/PixbufImageDecoder.h"
#include "backends/cairo/PixbufImageInfo.h"
#include "model/DataModel.h"
#include "preferences/Preferences.h"
#include "timeline/TimelineView.h"
#include "timeline/TimelineViewPanels.h"

namespace tw {

struct TimelineFrame::Parts {
  explicit Parts(const std::string& family) : textLayout(family) {}
  PangoTextLayout textLayout;
  PixbufImageInfo imageInfo;
  PixbufImageDecoder imageDecoder;
  // Declared last so that it is destroyed first, while the text layout and image helpers it was
  // given pointers to still exist.
  std::unique_ptr<TimelineView> view;
};

TimelineFrame::TimelineFrame(DataModel& model, Preferences& preferences,
                             const RenderOptions& options, const std::string& fontFamily, bool)
    : parts_(std::make_unique<Parts>(fontFamily)) {
  Rect frame{0, 0, static_cast<float>(options.width), static_cast<float>(options.height)};
  TimelineViewServices services;
  services.dataModel = &model;
  services.preferences = &preferences;
  services.textLayout = &parts_->textLayout;
  services.imageInfo = &parts_->imageInfo;
  services.imageDecoder = &parts_->imageDecoder;
  // Made, the view registers with the model, which reads the store and delivers the
  // occurrences of its window; the view makes and places their cells.
  parts_->view = std::make_unique<TimelineView>(frame, nullptr, services);
  parts_->view->setBackgroundColour(preferences.normalWindowBackgroundColour());
  parts_->view->setPanels(std::make_unique<TimelineViewPanels>(*parts_->view));
}

TimelineFrame::~TimelineFrame() = default;

View& TimelineFrame::view() {
  return *parts_->view;
}

bool TimelineFrame::settled() const {
  return parts_->view->animations().empty();
}

}  // namespace tw
