// PanelRow: one row of a panel; it carries its height, which the panel's layout sets.
#pragma once

#include <memory>
#include <string>

#include "panels/TimelineItem.h"

namespace tw {

class PanelRow : public TimelineItem {
 public:
  float height() const { return height_; }
  void setHeight(float height) { height_ = height; }

  // The row's text (a todo's title, an occurrence's summary).
  virtual std::string string() const = 0;

 private:
  float height_ = 0;
};

}  // namespace tw
