/*
 * Builds its whole content in the constructor: each person in the book with a birthday becomes one
 * event, named by the person's flags, and the list is then handed to the base calendar. The events
 * share the calendar's colours object, so a later change of its colours reaches them too.
 */
#include "calendar/BirthdaysCalendar.h"

#include "base/StringTables.h"
#include "calendar/BirthdayEvent.h"

namespace tw {

BirthdaysCalendar::BirthdaysCalendar(std::string key, bool selectediniCal,
                                     const std::string& sourceKey, const std::string& themeColour,
                                     const AddressBook& book)
    : Calendar(std::move(key), selectediniCal, sourceKey, themeColour),
      title_(localizedString("Birthdays")) {
  if (key_ == kVdirKey) {
    // Has to be set before any setting is read, because the base copies this record only once, on
    // first load. A record already stored for the key wins over it.
    setInitialPreferences({{"select", PlistValue::integer(0)},
                           {"specialLookahead", PlistValue::boolean(true)},
                           {"specialNumber", PlistValue::integer(2)},
                           {"specialUnits", PlistValue::integer(1)}},  // weeks
                          false);
  }
  ComponentList events;
  for (const AddressBookPerson& person : book.people()) {
    if (!person.birthday) continue;
    const PersonBirthday& birthday = *person.birthday;
    CalendarDate date = CalendarDate::fromFields(birthday.year, birthday.month, birthday.day, 0, 0,
                                                 0, TimeZone::defaultZone());
    auto event = std::make_shared<BirthdayEvent>(
        calendarColours_, displayName(person, book.defaultNameOrdering()), date, birthday.hasYear);
    // The uid comes from the person's own, so it does not depend on the name or the date.
    event->setUid("addressbook://" + person.uid);
    if (person.imageData) event->setImage(person.imageData);
    events.push_back(std::move(event));
  }
  setObjects(std::move(events));
}

std::string BirthdaysCalendar::displayName(const AddressBookPerson& person,
                                           int defaultNameOrdering) {
  switch (person.flags & AddressBook::kShowMask) {
    case AddressBook::kShowAsPerson: {
      std::int64_t ordering = person.flags & AddressBook::kNameOrderingMask;
      // A person without an order of their own follows the book's; anything but last name first
      // then puts the first name in front.
      if (ordering == AddressBook::kDefaultNameOrdering) ordering = defaultNameOrdering;
      const std::string& first =
          ordering == AddressBook::kLastNameFirst ? person.lastName : person.firstName;
      const std::string& second =
          ordering == AddressBook::kLastNameFirst ? person.firstName : person.lastName;
      // The space goes in only between two names that are both there; with one missing the other
      // stands alone, and with neither the result is empty.
      if (!first.empty() && !second.empty()) return first + " " + second;
      return first.empty() ? second : first;
    }
    case AddressBook::kShowAsCompany:
      return person.organization;
    default:
      return {};
  }
}

}  // namespace tw
