/*
 * Checks how birthdays become calendar events: the name shown for a person, the calendar built
 * from an address book, its saved look-ahead settings, and the dates and titles of the
 * occurrences. The fixture fixes the zone at Europe/Berlin and points XDG_CONFIG_HOME at a
 * temporary folder, so the dates made by local() do not depend on the machine. The later tests ask
 * an event for its occurrences in a window through occurrences(), which reduces them to start, end
 * and title for comparison.
 */
#include <gtest/gtest.h>
#include <time.h>

#include "base/DefaultsStore.h"
#include "calendar/AddressBook.h"
#include "calendar/BirthdayEvent.h"
#include "calendar/BirthdaysCalendar.h"
#include "calendar/CalendarColours.h"
#include "calendar/Occurrence.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

// Sets TZ (and the zones read from it) for the lifetime of the guard.
class ScopedZone {
 public:
  // The initialiser list sets TZ before the body runs, so reset() already reads the new zone.
  explicit ScopedZone(const std::string& zone) : env_(std::in_place, "TZ", zone) { reset(); }
  // Members are destroyed only after this body, which would be too late: env_ is an optional so
  // that it can end here, before the zones are read again.
  ~ScopedZone() {
    env_.reset();
    reset();
  }

 private:
  // Two readers of TZ have to be refreshed: tzset() for the C library and resetDefault() for the
  // program's own default zone.
  static void reset() {
    tzset();
    TimeZone::resetDefault();
  }
  std::optional<test::ScopedEnv> env_;
};

class BirthdaysTest : public ::testing::Test {
 protected:
  ScopedZone zone{"Europe/Berlin"};
  test::TempDir config;
  // Must stay below config, whose path it reads while being built; members are built from top to
  // bottom and destroyed in reverse.
  test::ScopedEnv xdg{"XDG_CONFIG_HOME", config.path()};

  static CalendarDate local(int year, int month, int day, int hour = 0, int minute = 0,
                            int second = 0) {
    return CalendarDate::fromFields(year, month, day, hour, minute, second,
                                    TimeZone::defaultZone());
  }
};

AddressBookPerson person(std::string first, std::string last, std::int64_t flags = 0,
                         std::string organization = {}) {
  AddressBookPerson p;
  p.firstName = std::move(first);
  p.lastName = std::move(last);
  p.flags = flags;
  p.organization = std::move(organization);
  p.birthday = PersonBirthday{1970, 3, 14, true};
  return p;
}

// Flag 16 forces the last name first and 32 the first name first, whatever ordering is passed.
// Flag 1 shows the organization instead of the name, and gives an empty text when there is none;
// flag 2 gives an empty text even with an organization. A missing half of the name leaves no stray
// blank.
TEST_F(BirthdaysTest, DisplayNameFollowsTheFlagsAndTheNameOrder) {
  constexpr int first = AddressBook::kFirstNameFirst, last = AddressBook::kLastNameFirst;
  struct Case {
    AddressBookPerson person;
    int ordering;
    std::string expected;
  } cases[] = {
      {person("F", "L"), first, "F L"},
      {person("F", "L"), last, "L F"},
      {person("F", "L", 16), first, "L F"},  // the card's own order wins
      {person("F", "L", 32), last, "F L"},
      {person("", "L"), first, "L"},
      {person("F", ""), last, "F"},
      {person("", ""), first, ""},
      {person("F", "L", 1, "Acme"), first, "Acme"},
      {person("F", "L", 1), first, ""},
      {person("F", "L", 2, "Acme"), first, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BirthdaysCalendar::displayName(c.person, c.ordering), c.expected)
        << c.person.firstName << "/" << c.person.lastName << "/" << c.person.flags;
}

TEST_F(BirthdaysTest, BuildsOneYearlyAllDayEventPerPersonWithABirthday) {
  AddressBook book = AddressBook::readFolder(test::fixture("vcards"), AddressBook::kLastNameFirst);
  BirthdaysCalendar calendar("b", true, "", "#33AA33", book);
  EXPECT_EQ(calendar.description(), "Birthdays");
  // The setter has no effect here: the description stays "Birthdays".
  calendar.setDescription("Whatever the store says");
  EXPECT_EQ(calendar.description(), "Birthdays");

  std::vector<std::string> summaries, uids;
  for (const auto& component : calendar.objects()) {
    summaries.push_back(component->summary());
    uids.push_back(component->uidText());
  }
  // The backslash goes through the summary's unescaping; last name first by the book's order.
  EXPECT_EQ(summaries, (std::vector<std::string>{"OBrien Pat", "Acme Inc.", "Curie", "Leap Day",
                                                 "Year No", "Omitted Apple", "Lovelace Ada"}));
  EXPECT_EQ(uids.front(), "addressbook://obrien-uid");
  EXPECT_EQ(uids.back(), "addressbook://ada-uid");

  auto ada = std::dynamic_pointer_cast<BirthdayEvent>(calendar.objects().back());
  // The cast gives null for any other component type, so the test has to stop here before ada is
  // used.
  ASSERT_TRUE(ada);
  EXPECT_TRUE(ada->hasImage());
  EXPECT_FALSE(std::dynamic_pointer_cast<BirthdayEvent>(calendar.objects()[1])->hasImage());
  EXPECT_EQ(ada->calendarColours(), calendar.calendarColours());
  ASSERT_TRUE(ada->dateStart());
  EXPECT_EQ(*ada->dateStart(), local(1970, 3, 14));
  EXPECT_TRUE(ada->allDayEvent());
  // The stored duration is the full day, although an occurrence ends one second earlier, at
  // 23:59:59.
  EXPECT_EQ(ada->duration(), 86400);
  EXPECT_EQ(ada->rFrequency(), Component::kYearly);
  EXPECT_EQ(ada->rInterval(), 1);
  EXPECT_EQ(ada->rByMonth(), (std::vector<std::string>{"3"}));
}

// Holds values copied out of the occurrence list, which is local to occurrences() and gone when
// that returns.
struct Occurrence {
  CalendarDate start, end;
  std::string title;
};

std::vector<Occurrence> occurrences(Component& event, const CalendarDate& from,
                                    const CalendarDate& to) {
  OccurrenceList list;
  event.getEventsBetween(from, to, list);
  std::vector<Occurrence> result;
  for (const auto& occurrence : list)
    result.push_back({occurrence->getStart(), occurrence->getEnd(), occurrence->summary()});
  return result;
}

TEST_F(BirthdaysTest, TheVdirBirthdaysAreSpecialTwoWeeksAheadUntilTheUserSaysOtherwise) {
  DefaultsStore defaults;  // in memory
  AddressBook book;
  BirthdaysCalendar own(std::string(BirthdaysCalendar::kVdirKey), true, "", "", book);
  own.setDefaultsStore(&defaults);
  EXPECT_TRUE(own.specialLookahead());
  // The number is read back as text, while the setter takes an integer and the record holds one.
  EXPECT_EQ(own.specialNumber(), "2");
  EXPECT_EQ(own.specialUnits(), 1);  // weeks
  EXPECT_TRUE(own.selected());
  EXPECT_TRUE(defaults.dictionaryForKey("pData10").empty()) << "kept in memory only";
  // The first change writes the whole record: the new 3, and with it the look-ahead switch and the
  // unit 1 that were only defaults until now.
  own.setSpecialNumber(3);
  auto record = defaults.dictionaryForKey("pData10")[std::string(BirthdaysCalendar::kVdirKey)];
  EXPECT_TRUE(record["specialLookahead"].asBool());
  EXPECT_EQ(record["specialNumber"].asInteger(), 3);
  EXPECT_EQ(record["specialUnits"].asInteger(), 1);

  // A record the user has is used as it is; iCal's own birthdays calendar starts as any other.
  BirthdaysCalendar again(std::string(BirthdaysCalendar::kVdirKey), true, "", "", book);
  again.setDefaultsStore(&defaults);
  EXPECT_EQ(again.specialNumber(), "3");
  BirthdaysCalendar ical("ical-birthdays", true, "", "", book);
  ical.setDefaultsStore(&defaults);
  EXPECT_FALSE(ical.specialLookahead());
}

TEST_F(BirthdaysTest, EachOccurrenceIsTitledWithItsAge) {
  BirthdayEvent ada(nullptr, "Ada Lovelace", local(1970, 3, 14));
  EXPECT_EQ(ada.title(), "Ada Lovelace's Birthday");  // no occurrence under way yet

  // The age is the occurrence's year less the birth year: 1970 - 1970 gives 0 here, and 2008 -
  // 1970 gives 38 below.
  auto first = occurrences(ada, local(1970, 1, 1), local(1970, 12, 31));
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].title, "Ada Lovelace's Birthday, 0 years old");

  auto later = occurrences(ada, local(2008, 3, 1), local(2008, 3, 31));
  ASSERT_EQ(later.size(), 1u);
  EXPECT_EQ(later[0].start, local(2008, 3, 14));
  EXPECT_EQ(later[0].end, local(2008, 3, 14, 23, 59, 59));
  EXPECT_EQ(later[0].title, "Ada Lovelace's Birthday, 38 years old");
}

// The move to 1 March is worked out for each year by itself and not carried on, so 2004 is back on
// 29 February.
TEST_F(BirthdaysTest, TwentyNinthOfFebruaryFallsOnFirstOfMarchInOtherYears) {
  BirthdayEvent leap(nullptr, "Leap", local(2000, 2, 29));
  auto found = occurrences(leap, local(2000, 1, 1), local(2004, 12, 31));
  std::vector<CalendarDate> starts;
  for (const auto& occurrence : found) starts.push_back(occurrence.start);
  EXPECT_EQ(starts,
            (std::vector<CalendarDate>{local(2000, 2, 29), local(2001, 3, 1), local(2002, 3, 1),
                                       local(2003, 3, 1), local(2004, 2, 29)}));
  EXPECT_EQ(found[1].title, "Leap's Birthday, 1 years old");
}

TEST_F(BirthdaysTest, ABirthdayWithoutYearHasNoAge) {
  AddressBook book;
  AddressBookPerson noYear = person("No", "Year");
  // Uses 29 February as well, so the shift to 1 March is also checked for a birthday that has no
  // year.
  noYear.birthday = PersonBirthday{PersonBirthday::kNoYear, 2, 29, false};
  noYear.uid = "ny";
  book.addPerson(noYear);
  BirthdaysCalendar calendar("b", true, "", "", book);
  // Stops the test if the calendar is empty, since the next line takes the first object.
  ASSERT_EQ(calendar.objects().size(), 1u);
  auto& event = *calendar.objects()[0];
  auto found = occurrences(event, local(2023, 1, 1), local(2024, 12, 31));
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].start, local(2023, 3, 1));
  EXPECT_EQ(found[0].title, "No Year's Birthday");
  EXPECT_EQ(found[1].start, local(2024, 2, 29));
  EXPECT_EQ(found[1].title, "No Year's Birthday");
}

}  // namespace
}  // namespace tw
