// AddressBook: the people of the user's address book, read from a folder of vCard files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// A birthday as a card gives it; a card without a year gets kNoYear (a leap year, so that
// 29 February stays a valid date) and hasYear false.
struct PersonBirthday {
  static constexpr int kNoYear = 1604;
  int year = kNoYear;
  int month = 1;  // 1..12
  int day = 1;    // 1..31, valid for the month
  bool hasYear = true;
};

// One person (or company card) with the properties Tidewell uses.
struct AddressBookPerson {
  std::string firstName;
  std::string lastName;
  std::string organization;
  std::string uid;
  std::optional<PersonBirthday> birthday;
  // Person flags: the low three bits say how the card is shown (0 person, 1 company), the bits
  // of 0x38 the name order (0 the book's default, 16 last name first, 32 first name first).
  std::int64_t flags = 0;
  std::optional<std::string> imageData;  // the picture's bytes (PNG, JPEG, ...), undecoded
  std::string file;                      // the card's file, when read from a folder
};

class AddressBook {
 public:
  static constexpr std::int64_t kShowMask = 7;
  static constexpr std::int64_t kShowAsPerson = 0;
  static constexpr std::int64_t kShowAsCompany = 1;
  static constexpr std::int64_t kNameOrderingMask = 0x38;
  static constexpr int kDefaultNameOrdering = 0;
  static constexpr int kLastNameFirst = 16;
  static constexpr int kFirstNameFirst = 32;

  // An empty book (tests add people to it).
  explicit AddressBook(int defaultNameOrdering = kFirstNameFirst);

  // Every ".vcf" file below the folder (recursively, links followed, each real file and folder
  // once, in byte order of the names), with the given default name ordering. A missing folder
  // gives an empty book.
  static AddressBook readFolder(const std::string& folder,
                                int defaultNameOrdering = kFirstNameFirst);
  // The cards of one file's text (vCard 3.0 and 4.0, one or more cards). A card without a UID
  // gets fallbackUid (later UID-less cards of the same text get "-2", "-3", ... appended).
  static std::vector<AddressBookPerson> parseCards(std::string_view text,
                                                   std::string_view fallbackUid);
  // A BDAY value with its parameters ("1970-03-14", "19700314", "--0314", "--03-14", a date
  // with a time after it; X-APPLE-OMIT-YEAR naming the value's year means no year); none when
  // it is not a valid date.
  static std::optional<PersonBirthday> parseBirthday(std::string_view value,
                                                     std::string_view omitYear = {});

  const std::vector<AddressBookPerson>& people() const { return people_; }
  void addPerson(AddressBookPerson person) { people_.push_back(std::move(person)); }
  // The first person with the uid, or none.
  const AddressBookPerson* personWithUid(std::string_view uid) const;
  // kFirstNameFirst or kLastNameFirst.
  int defaultNameOrdering() const { return defaultNameOrdering_; }
  void setDefaultNameOrdering(int ordering) { defaultNameOrdering_ = ordering; }

 private:
  std::vector<AddressBookPerson> people_;
  int defaultNameOrdering_;
};

}  // namespace tw
