#include "calendar/AddressBook.h"

#include <array>
#include <cctype>
#include <limits>

#include "base/FileSystem.h"
#include "base/FolderWalk.h"

namespace tw {
namespace {

// A card file larger than this is not read (photos make cards big, but not this big).
constexpr std::uint64_t kMaxCardFileBytes = 64ull << 20;

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

// The text's lines with folded lines joined (a line beginning with a blank or a tab continues
// the one before, without that first character).
std::vector<std::string> unfoldedLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && (line.front() == ' ' || line.front() == '\t') && !lines.empty())
      lines.back().append(line.substr(1));
    else
      lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

// One content line: NAME (group taken off, upper case), its parameters and its value.
struct ContentLine {
  std::string name;
  std::vector<std::pair<std::string, std::string>> parameters;  // upper-case names
  std::string value;

  // The value of the named parameter, or none.
  std::optional<std::string> parameter(std::string_view wanted) const {
    for (const auto& [key, value] : parameters)
      if (key == wanted) return value;
    return std::nullopt;
  }
  bool hasBareParameter(std::string_view wanted) const {
    for (const auto& [key, value] : parameters)
      if (value.empty() && equalsIgnoringCase(key, wanted)) return true;
    return false;
  }
};

std::optional<ContentLine> splitContentLine(std::string_view line) {
  // The value starts after the first ':' outside double quotes.
  bool quoted = false;
  std::size_t colon = std::string_view::npos;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) {
      colon = i;
      break;
    }
  }
  if (colon == std::string_view::npos) return std::nullopt;
  ContentLine result;
  result.value = std::string(line.substr(colon + 1));
  std::string_view head = line.substr(0, colon);

  std::vector<std::string_view> parts;
  quoted = false;
  std::size_t partStart = 0;
  for (std::size_t i = 0; i <= head.size(); ++i) {
    if (i < head.size() && head[i] == '"') quoted = !quoted;
    if (i == head.size() || (head[i] == ';' && !quoted)) {
      parts.push_back(head.substr(partStart, i - partStart));
      partStart = i + 1;
    }
  }
  std::string_view name = parts.front();
  if (auto dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
  result.name = upper(trim(name));
  for (std::size_t i = 1; i < parts.size(); ++i) {
    std::string_view part = parts[i];
    auto equals = part.find('=');
    std::string key = upper(trim(part.substr(0, equals)));
    std::string value;
    if (equals != std::string_view::npos) {
      std::string_view raw = trim(part.substr(equals + 1));
      if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"')
        raw = raw.substr(1, raw.size() - 2);
      value = std::string(raw);
    }
    result.parameters.emplace_back(std::move(key), std::move(value));
  }
  return result;
}

// A text value's components (split at ';' that no backslash escapes), each unescaped: "\\" a
// backslash, "\n" a line break, "\," "\;" "\:" the plain character; other escapes stay.
std::vector<std::string> textComponents(std::string_view value) {
  std::vector<std::string> components(1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '\\' && i + 1 < value.size()) {
      char next = value[++i];
      switch (next) {
        case 'n':
        case 'N':
          components.back() += '\n';
          break;
        case '\\':
        case ',':
        case ';':
        case ':':
          components.back() += next;
          break;
        default:
          components.back() += '\\';
          components.back() += next;
          break;
      }
    } else if (c == ';') {
      components.emplace_back();
    } else {
      components.back() += c;
    }
  }
  return components;
}

std::optional<std::string> decodeBase64(std::string_view text) {
  static const std::array<int, 256> table = [] {
    std::array<int, 256> t{};
    t.fill(-1);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = i;
    t['-'] = 62;  // the URL-safe alphabet too
    t['_'] = 63;
    return t;
  }();
  std::string bytes;
  bytes.reserve(text.size() * 3 / 4);
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    if (c == '=') break;
    int value = table[static_cast<unsigned char>(c)];
    if (value < 0) return std::nullopt;
    buffer = (buffer << 6) | static_cast<unsigned>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

// The picture of a PHOTO line: inline base64 (vCard 3.0) or a data: URI (vCard 4.0). Pictures
// given by reference (http:, file:) are not fetched.
std::optional<std::string> photoBytes(const ContentLine& line) {
  std::string_view value = trim(line.value);
  if (value.size() > 5 && equalsIgnoringCase(value.substr(0, 5), "data:")) {
    auto comma = value.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    // Some writers escape the URI's ';' and ',' as if it were text.
    std::string header;
    for (char c : upper(value.substr(0, comma)))
      if (c != '\\') header += c;
    if (!endsWith(header, ";BASE64")) return std::nullopt;
    return decodeBase64(value.substr(comma + 1));
  }
  auto encoding = line.parameter("ENCODING");
  if ((encoding &&
       (equalsIgnoringCase(*encoding, "b") || equalsIgnoringCase(*encoding, "base64"))) ||
      line.hasBareParameter("BASE64"))
    return decodeBase64(value);
  return std::nullopt;
}

bool isLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// The value of a run of decimal digits; none for other text or a value too large for an int.
std::optional<int> digits(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    if (value > (std::numeric_limits<int>::max() - (c - '0')) / 10) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

struct CardBuilder {
  AddressBookPerson person;
  bool haveName = false, haveFormattedName = false, haveOrganization = false;
  bool haveUid = false, haveBirthday = false, havePhoto = false;
  std::string formattedName;

  void add(const ContentLine& line) {
    const std::string& name = line.name;
    if (name == "N" && !haveName) {
      auto parts = textComponents(line.value);
      person.lastName = parts.size() > 0 ? parts[0] : std::string();
      person.firstName = parts.size() > 1 ? parts[1] : std::string();
      haveName = true;
    } else if (name == "FN" && !haveFormattedName) {
      auto parts = textComponents(line.value);
      for (std::size_t i = 0; i < parts.size(); ++i) formattedName += (i ? ";" : "") + parts[i];
      haveFormattedName = true;
    } else if (name == "ORG" && !haveOrganization) {
      person.organization = textComponents(line.value).front();
      haveOrganization = true;
    } else if (name == "UID" && !haveUid) {
      std::string_view uid = trim(line.value);
      if (!uid.empty()) {
        person.uid = std::string(uid);
        haveUid = true;
      }
    } else if (name == "BDAY" && !haveBirthday) {
      auto value = line.parameter("VALUE");
      if (value && equalsIgnoringCase(*value, "text")) return;
      person.birthday =
          AddressBook::parseBirthday(line.value, line.parameter("X-APPLE-OMIT-YEAR").value_or(""));
      haveBirthday = person.birthday.has_value();
    } else if (name == "PHOTO" && !havePhoto) {
      person.imageData = photoBytes(line);
      havePhoto = person.imageData.has_value();
    } else if (name == "X-ABSHOWAS") {
      if (equalsIgnoringCase(trim(line.value), "COMPANY"))
        person.flags = (person.flags & ~AddressBook::kShowMask) | AddressBook::kShowAsCompany;
    }
  }

  AddressBookPerson finish() {
    if (person.firstName.empty() && person.lastName.empty()) {
      person.firstName = formattedName;
      person.lastName.clear();
    }
    return std::move(person);
  }
};

}  // namespace

AddressBook::AddressBook(int defaultNameOrdering) : defaultNameOrdering_(defaultNameOrdering) {}

std::optional<PersonBirthday> AddressBook::parseBirthday(std::string_view value,
                                                         std::string_view omitYear) {
  value = trim(value);
  if (auto time = value.find('T'); time != std::string_view::npos) value = value.substr(0, time);
  PersonBirthday birthday;
  std::optional<int> year, month, day;
  if (value.size() >= 2 && value.substr(0, 2) == "--") {
    std::string_view rest = value.substr(2);
    if (rest.size() == 4) {
      month = digits(rest.substr(0, 2));
      day = digits(rest.substr(2, 2));
    } else if (rest.size() == 5 && rest[2] == '-') {
      month = digits(rest.substr(0, 2));
      day = digits(rest.substr(3, 2));
    }
    birthday.hasYear = false;
  } else if (value.size() == 8) {
    year = digits(value.substr(0, 4));
    month = digits(value.substr(4, 2));
    day = digits(value.substr(6, 2));
    if (!year) return std::nullopt;
  } else if (value.size() == 10 && value[4] == '-' && value[7] == '-') {
    year = digits(value.substr(0, 4));
    month = digits(value.substr(5, 2));
    day = digits(value.substr(8, 2));
    if (!year) return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (!month || !day) return std::nullopt;
  // Year 0 does not exist; writers use it (and Apple its X-APPLE-OMIT-YEAR) for "no year".
  if (year && (*year == 0 || (!omitYear.empty() && digits(trim(omitYear)) == year)))
    birthday.hasYear = false;
  birthday.year = birthday.hasYear ? *year : PersonBirthday::kNoYear;
  birthday.month = *month;
  birthday.day = *day;
  if (birthday.month < 1 || birthday.month > 12) return std::nullopt;
  if (birthday.day < 1 || birthday.day > daysInMonth(birthday.year, birthday.month))
    return std::nullopt;
  return birthday;
}

std::vector<AddressBookPerson> AddressBook::parseCards(std::string_view text,
                                                       std::string_view fallbackUid) {
  std::vector<AddressBookPerson> people;
  std::optional<CardBuilder> card;
  int depth = 0;  // cards nested in a card (vCard 2.1 AGENT) are not people of the book
  int uidless = 0;
  auto finishCard = [&] {
    AddressBookPerson person = card->finish();
    if (person.uid.empty()) {
      ++uidless;
      person.uid = std::string(fallbackUid);
      if (uidless > 1) person.uid += "-" + std::to_string(uidless);
    }
    people.push_back(std::move(person));
    card.reset();
  };
  for (const std::string& raw : unfoldedLines(text)) {
    auto line = splitContentLine(raw);
    if (!line) continue;
    if (line->name == "BEGIN" && equalsIgnoringCase(trim(line->value), "VCARD")) {
      if (card)
        ++depth;
      else
        card.emplace();
      continue;
    }
    if (line->name == "END" && equalsIgnoringCase(trim(line->value), "VCARD")) {
      if (depth > 0)
        --depth;
      else if (card)
        finishCard();
      continue;
    }
    if (card && depth == 0) card->add(*line);
  }
  if (card) finishCard();  // a last card without its END line still counts
  return people;
}

const AddressBookPerson* AddressBook::personWithUid(std::string_view uid) const {
  for (const AddressBookPerson& person : people_) {
    if (person.uid == uid) return &person;
  }
  return nullptr;
}

AddressBook AddressBook::readFolder(const std::string& folder, int defaultNameOrdering) {
  AddressBook book(defaultNameOrdering);
  FolderWalk walk;
  walk.walk(folder, [&](const FolderWalk::Entry& entry) {
    if (entry.info.type == FileInfo::Type::Regular && entry.name.size() > 4 &&
        equalsIgnoringCase(std::string_view(entry.name).substr(entry.name.size() - 4), ".vcf")) {
      if (auto text = FileSystem::readFile(entry.path, kMaxCardFileBytes)) {
        std::string_view stem(entry.name);
        stem.remove_suffix(4);
        for (auto& person : parseCards(*text, stem)) {
          person.file = entry.path;
          book.addPerson(std::move(person));
        }
      }
    }
    return true;
  });
  return book;
}

}  // namespace tw
