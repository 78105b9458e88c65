// SwatchListItem: one row of a swatch; it carries its height, which the swatch's layout sets.
#pragma once

#include <memory>
#include <string>

namespace tw {

class CalendarColours;

class SwatchListItem {
 public:
  virtual ~SwatchListItem() = default;

  float height() const { return height_; }
  void setHeight(float height) { height_ = height; }

  // The row's text (a todo's title, an occurrence's summary).
  virtual std::string string() const = 0;
  // The colours of the row's calendar, or none.
  virtual std::shared_ptr<CalendarColours> calendarColours() const = 0;
  virtual std::string uid() const = 0;

 private:
  float height_ = 0;
};

}  // namespace tw
