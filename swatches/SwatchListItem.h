// SwatchListItem: one row of a swatch; it carries its height, which the swatch's layout sets.
#pragma once

#include <memory>
#include <string>

#include "swatches/BaseCell.h"

namespace tw {

class SwatchListItem : public BaseCell {
 public:
  float height() const { return height_; }
  void setHeight(float height) { height_ = height; }

  // The row's text (a todo's title, an occurrence's summary).
  virtual std::string string() const = 0;

 private:
  float height_ = 0;
};

}  // namespace tw
