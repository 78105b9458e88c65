// BirthdayEvent: the yearly all-day event of one person's birthday, titled with the age.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calendar/Event.h"

namespace tw {

class BirthdayEvent : public Event {
 public:
  // initBirthdayEventWithCalendarColours:summary:birthdayDate: the birthday at 00:00 in the
  // current zone, lasting a day, all-day, yearly in the birthday's month. Without a year (the
  // card gave none) the date's year is a stand-in and titles leave the age out.
  BirthdayEvent(std::shared_ptr<CalendarColours> colours, std::string_view summary,
                const CalendarDate& birthdayDate, bool hasYear = true);

  // The picture's encoded bytes (PNG, JPEG, ...), decoded by whoever draws it.
  const std::optional<std::string>& image() const { return image_; }
  void setImage(std::optional<std::string> image) { image_ = std::move(image); }
  bool hasImage() const override { return image_.has_value(); }
  bool hasYear() const { return hasYear_; }

  // "%@'s Birthday, %d years old" for an occurrence under way, else "%@'s Birthday".
  std::string title() const override;

 private:
  std::optional<std::string> image_;
  bool hasYear_ = true;
};

}  // namespace tw
