// BirthdaysCalendar: the calendar of the address book's birthdays, one yearly event a person.
#pragma once

#include <string>
#include <string_view>

#include "calendar/AddressBook.h"
#include "calendar/Calendar.h"

namespace tw {

class BirthdaysCalendar : public Calendar {
 public:
  // The key of the vdir layout's own birthdays calendar. Until the user sets it up otherwise,
  // its birthdays count as special events two weeks ahead (a record kept in memory, written
  // only once its settings are changed).
  static constexpr std::string_view kVdirKey = "tidewell-birthdays";

  // initWithKey:selection:sourceKey:themeColor:, then the events of the book's people.
  BirthdaysCalendar(std::string key, bool selectediniCal, const std::string& sourceKey,
                    const std::string& themeColour, const AddressBook& book);

  // The localised "Birthdays", whatever title the store gave.
  const std::string& description() const override { return title_; }
  bool isBirthdaysCalendar() const override { return true; }

  // A person's name as the event shows it (by the person flags and the book's name order).
  static std::string displayName(const AddressBookPerson& person, int defaultNameOrdering);

 private:
  std::string title_;
};

}  // namespace tw
