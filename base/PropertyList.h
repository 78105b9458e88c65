// PlistValue and the property-list reader and writer (XML and binary, through libplist).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// A property-list value: none, dictionary, array, string, integer, real, boolean, date or data.
class PlistValue {
 public:
  enum class Kind { None, Dictionary, Array, String, Integer, Real, Boolean, Date, Data };
  using Dictionary = std::map<std::string, PlistValue, std::less<>>;
  using Array = std::vector<PlistValue>;

  PlistValue() = default;
  // Copies share nested containers until one is changed (mutableDictionary/mutableArray copy
  // them first). Destruction tears nested containers down without recursion.
  PlistValue(const PlistValue&) = default;
  PlistValue(PlistValue&&) noexcept = default;
  PlistValue& operator=(const PlistValue&) = default;
  PlistValue& operator=(PlistValue&&) noexcept = default;
  ~PlistValue();
  static PlistValue dictionary(Dictionary value = {});
  static PlistValue array(Array value = {});
  static PlistValue string(std::string value);
  static PlistValue integer(long long value);
  static PlistValue real(double value);
  static PlistValue boolean(bool value);
  static PlistValue date(double secondsSince1970);
  static PlistValue data(std::string bytes);

  Kind kind() const { return kind_; }
  bool isNone() const { return kind_ == Kind::None; }
  bool isDictionary() const { return kind_ == Kind::Dictionary; }
  bool isArray() const { return kind_ == Kind::Array; }
  bool isString() const { return kind_ == Kind::String; }
  bool isNumber() const {
    return kind_ == Kind::Integer || kind_ == Kind::Real || kind_ == Kind::Boolean;
  }

  // Readings with conversions: numbers read as each other, a string reads as a number the way
  // NSString's integerValue/doubleValue/boolValue do; anything else gives the fallback.
  long long asInteger(long long fallback = 0) const;
  double asReal(double fallback = 0) const;
  bool asBool(bool fallback = false) const;
  // Seconds since 1970 of a date; the fallback otherwise.
  double asDate(double fallback = 0) const;
  // The text of a string (or of data); "" otherwise.
  const std::string& asString() const;
  const Dictionary& asDictionary() const;  // empty unless a dictionary
  const Array& asArray() const;            // empty unless an array
  Dictionary& mutableDictionary();         // turns a non-dictionary into an empty dictionary
  Array& mutableArray();                   // likewise for arrays

  // Dictionary member, or a none value.
  const PlistValue& operator[](std::string_view key) const;
  bool contains(std::string_view key) const;

  bool operator==(const PlistValue& other) const;

 private:
  Kind kind_ = Kind::None;
  long long integer_ = 0;
  double real_ = 0;
  std::string text_;  // string, data
  std::shared_ptr<Dictionary> dictionary_;
  std::shared_ptr<Array> array_;
};

// Reads an XML or binary property list. None when the bytes are not one, or nest deeper than
// maxDepth (conversion uses no recursion on the C stack). libplist itself recurses while it
// parses binary lists and frees its trees, so the depth is checked on the bytes before libplist
// sees them and maxDepth is capped at kMaxPropertyListDepth; a binary list whose shared objects
// would expand into more nodes than the list has bytes is refused as well.
inline constexpr std::size_t kMaxPropertyListDepth = 10'000;
std::optional<PlistValue> readPropertyList(std::string_view bytes, std::size_t maxDepth = 10'000);
std::optional<PlistValue> readPropertyListFile(const std::string& path,
                                               std::size_t maxDepth = 10'000);
// XML property list text of the value.
std::string writePropertyListXml(const PlistValue& value);

}  // namespace tw
