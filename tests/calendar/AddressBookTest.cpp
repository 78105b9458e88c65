/*
 * Checks how vCard files become the people of an address book, from a whole folder down to a
 * single birthday value. The folder tests go through readFolder, once on fixture cards and once on
 * a temporary tree with links and a pipe. The others call parseCards and parseBirthday directly
 * with text in memory. Throughout, a birthday without a year is expected as year 1604 with hasYear
 * false.
 */
#include "calendar/AddressBook.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// The 2 x 2 red PNG of the photo fixtures starts with the PNG signature.
constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

// The table is compared by position, so a new fixture card needs its row at the place where its
// file sorts. Cards without a birthday or a last name still count as people.
TEST(AddressBook, ReadsTheFolderRecursivelyInByteOrder) {
  AddressBook book = AddressBook::readFolder(test::fixture("vcards"));
  struct Expected {
    std::string first, last, organization, uid;
    std::optional<std::tuple<int, int, int, bool>> birthday;
    std::int64_t flags;
    bool photo;
  };
  // The doubled backslash is C++ escaping: the expected last name holds a single one.
  std::vector<Expected> expected = {
      {"Pat", "O\\Brien", "", "obrien-uid", std::tuple{1980, 6, 1, true}, 0, false},
      {"John", "Doe", "Acme Inc.", "acme-uid", std::tuple{1990, 1, 1, true}, 1, false},
      {"", "Curie", "", "curie-uid", std::tuple{1867, 11, 7, true}, 0, false},
      {"Leap Day", "", "", "urn:uuid:leap", std::tuple{2000, 2, 29, true}, 0, true},
      {"Noah", "Nobody", "", "nobody-uid", std::nullopt, 0, false},
      {"No", "Year", "", "noyear", std::tuple{1604, 3, 14, false}, 0, false},
      {"Apple", "Omitted", "", "noyear-2", std::tuple{1604, 7, 4, false}, 0, false},
      {"Ada", "Lovelace", "", "ada-uid", std::tuple{1970, 3, 14, true}, 0, true},
  };
  // Stops the test on a wrong count, since the loop indexes people by the table's length.
  ASSERT_EQ(book.people().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const AddressBookPerson& person = book.people()[i];
    const Expected& want = expected[i];
    SCOPED_TRACE(want.uid);
    EXPECT_EQ(person.firstName, want.first);
    EXPECT_EQ(person.lastName, want.last);
    EXPECT_EQ(person.organization, want.organization);
    EXPECT_EQ(person.uid, want.uid);
    EXPECT_EQ(person.flags, want.flags);
    // Must be an ASSERT: the block below dereferences want.birthday whenever the person has a
    // birthday.
    ASSERT_EQ(person.birthday.has_value(), want.birthday.has_value());
    if (person.birthday) {
      auto [year, month, day, hasYear] = *want.birthday;
      EXPECT_EQ(person.birthday->year, year);
      EXPECT_EQ(person.birthday->month, month);
      EXPECT_EQ(person.birthday->day, day);
      EXPECT_EQ(person.birthday->hasYear, hasYear);
    }
    ASSERT_EQ(person.imageData.has_value(), want.photo);
    if (person.imageData) {
      // substr shortens its result when the data has fewer than 8 bytes, so truncated data fails
      // the comparison instead of throwing.
      EXPECT_EQ(person.imageData->substr(0, 8), kPngSignature);
    }
  }
}

TEST(AddressBook, ParsesBirthdayForms) {
  struct Case {
    std::string value, omitYear;
    std::optional<std::tuple<int, int, int, bool>> expected;
  } cases[] = {
      {"1970-03-14", "", std::tuple{1970, 3, 14, true}},
      {"19700314", "", std::tuple{1970, 3, 14, true}},
      {"1970-03-14T10:00:00Z", "", std::tuple{1970, 3, 14, true}},
      {" 19700314T000000 ", "", std::tuple{1970, 3, 14, true}},
      {"--0314", "", std::tuple{1604, 3, 14, false}},
      {"--03-14", "", std::tuple{1604, 3, 14, false}},
      {"--0229", "", std::tuple{1604, 2, 29, false}},
      {"1604-03-14", "1604", std::tuple{1604, 3, 14, false}},
      {"1604-03-14", "", std::tuple{1604, 3, 14, true}},
      {"1900-03-14", "1604", std::tuple{1900, 3, 14, true}},
      // An omitted year is compared as a number; one too large for an int is no year at all.
      {"1604-03-14", "0001604", std::tuple{1604, 3, 14, false}},
      {"1604-03-14", "0000000000000000082473034410", std::tuple{1604, 3, 14, true}},
      {"1604-03-14", "99999999999999999999", std::tuple{1604, 3, 14, true}},
      {"0000-03-14", "", std::tuple{1604, 3, 14, false}},
      {"2000-02-29", "", std::tuple{2000, 2, 29, true}},
      {"2001-02-29", "", std::nullopt},
      {"1970-04-31", "", std::nullopt},
      {"1970-13-01", "", std::nullopt},
      {"1970-00-10", "", std::nullopt},
      {"1970-3-14", "", std::nullopt},
      {"---14", "", std::nullopt},
      {"1970", "", std::nullopt},
      {"", "", std::nullopt},
      {"circa 1800", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    auto birthday = AddressBook::parseBirthday(c.value, c.omitYear);
    ASSERT_EQ(birthday.has_value(), c.expected.has_value());
    // Both sides are empty here, as the ASSERT above has shown, so there is no date to compare.
    if (!birthday) continue;
    auto [year, month, day, hasYear] = *c.expected;
    EXPECT_EQ(birthday->year, year);
    EXPECT_EQ(birthday->month, month);
    EXPECT_EQ(birthday->day, day);
    EXPECT_EQ(birthday->hasYear, hasYear);
  }
}

TEST(AddressBook, ParsesCardsOfOneText) {
  // The first card mixes hard cases: escaped separators inside names, a property with a group
  // prefix, an unreadable BDAY followed by a good one, and a line folded in the middle of the day.
  // Unfolding drops the line break and the one tab after it, so "2001-05-0" and "6" join to
  // 2001-05-06. The later cards cover bare line feeds, a quoted colon in a parameter, broken
  // base64 and lower-case property names.
  std::string text =
      "junk before the first card\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\n"
      "N:Smith\\;Jones;Anna\\,Maria;;;\r\n"
      "item2.X-ABShowAs:company\r\n"
      "ORG:Widgets\\, Ltd;Research\r\n"
      "BDAY;VALUE=text:sometime in spring\r\n"
      "BDAY;VALUE=date:2001-05-0\r\n\t6\r\n"
      // A nested card (vCard 2.1 AGENT) is not a person of the book.
      "AGENT:BEGIN:VCARD\r\nN:Agent;Secret;;;\r\nEND:VCARD\r\n"
      "PHOTO;VALUE=uri:http://example.com/a.jpg\r\n"
      "END:VCARD\r\n"
      "BEGIN:VCARD\nVERSION:4.0\nFN:Only Formatted\n"
      "X-PARAM;LABEL=\"a:b;c\":value\n"
      "PHOTO:data:image/png;base64,!!!not base64!!!\n"
      "END:VCARD\n"
      "begin:vcard\nfn:Lower Case\nuid:  \nbday:19991231\n";  // no END line
  auto people = AddressBook::parseCards(text, "file");
  // Three, not four: the AGENT card is skipped, and the last card counts although its END is
  // absent.
  ASSERT_EQ(people.size(), 3u);
  EXPECT_EQ(people[0].lastName, "Smith;Jones");
  EXPECT_EQ(people[0].firstName, "Anna,Maria");
  // Only the first part of ORG is kept; the unit after the unescaped semicolon is dropped.
  EXPECT_EQ(people[0].organization, "Widgets, Ltd");
  EXPECT_EQ(people[0].flags, AddressBook::kShowAsCompany);
  ASSERT_TRUE(people[0].birthday);
  EXPECT_EQ(people[0].birthday->day, 6);
  EXPECT_FALSE(people[0].imageData);  // pictures by reference are not fetched
  // Without a UID the card takes the name given to parseCards; later cards add their position, as
  // in "file-2".
  EXPECT_EQ(people[0].uid, "file");

  // With no N property, the whole formatted name goes into firstName.
  EXPECT_EQ(people[1].firstName, "Only Formatted");
  EXPECT_FALSE(people[1].birthday);
  EXPECT_FALSE(people[1].imageData);
  EXPECT_EQ(people[1].uid, "file-2");

  EXPECT_EQ(people[2].firstName, "Lower Case");
  // A UID of blanks counts as none.
  EXPECT_EQ(people[2].uid, "file-3");
  ASSERT_TRUE(people[2].birthday);
  EXPECT_EQ(people[2].birthday->year, 1999);
}

// The tree holds two real cards, one with an upper-case extension. The links lead back to the
// root, to folder a a second time, and to one.vcf under another name, so following them without
// remembering what was read would loop or repeat people.
TEST(AddressBook, AFolderWithLoopsAndSpecialFilesIsReadOnce) {
  test::TempDir dir;
  dir.write("a/one.vcf", "BEGIN:VCARD\nN:One;;;;\nUID:one\nBDAY:2000-01-01\nEND:VCARD\n");
  dir.write("b/TWO.VCF", "BEGIN:VCARD\nN:Two;;;;\nUID:two\nEND:VCARD\n");
  fs::create_directory_symlink(dir.path(), dir.file("a/loop"));
  fs::create_directory_symlink(dir.file("a"), dir.file("c"));
  fs::create_symlink(dir.file("a/one.vcf"), dir.file("b/again.vcf"));
  // Opening a pipe for reading normally blocks until something writes to it, so a reader that
  // tried to open this one would hang the test.
  ASSERT_EQ(::mkfifo(dir.file("pipe.vcf").c_str(), 0600), 0);

  AddressBook book = AddressBook::readFolder(dir.path());
  ASSERT_EQ(book.people().size(), 2u);
  EXPECT_EQ(book.people()[0].uid, "one");
  EXPECT_EQ(book.people()[1].uid, "two");
  // A folder that does not exist gives an empty book, not an error.
  EXPECT_TRUE(AddressBook::readFolder(dir.file("missing")).people().empty());
  // Each card keeps the file it came from, found by its uid.
  ASSERT_TRUE(book.personWithUid("two"));
  EXPECT_EQ(book.personWithUid("two")->file, dir.file("b/TWO.VCF"));
  // Of the three paths that reach this card, the real one is kept, not the one through b/again.vcf
  // or c.
  EXPECT_EQ(book.personWithUid("one")->file, dir.file("a/one.vcf"));
  EXPECT_FALSE(book.personWithUid("three"));
}

}  // namespace
}  // namespace tw
