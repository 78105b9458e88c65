// TimelineFrame: the timeline view set up without a window, supplied by the data model, to paint.
#pragma once

#include <memory>
#include <string>

#include "render/RenderOptions.h"

namespace tw {

class DataModel;
class TimelineView;
class Preferences;
class View;

class TimelineFrame {
 public:
  // A view of the options' size in the preferences' colours, direction and look-ahead, with
  // text in the family; the data model delivers the store's occurrences and the cells are
  // placed. With moving, the view keeps moving with the clock (render --follow).
  TimelineFrame(DataModel& model, Preferences& preferences, const RenderOptions& options,
                const std::string& fontFamily, bool moving);
  ~TimelineFrame();
  TimelineFrame(const TimelineFrame&) = delete;
  TimelineFrame& operator=(const TimelineFrame&) = delete;

  View& view();
  // No cross-fade or other animation is running.
  bool settled() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace tw
