/*
 * Turns property-list bytes, XML or binary, into PlistValue trees and such trees back into XML.
 * Reading runs a shape check, then libplist, then a conversion of its tree, which is freed
 * afterwards; the check must come first, because libplist itself recurses on deep input. A
 * PlistValue keeps its kind beside a few fields that several kinds share, and its containers
 * behind shared pointers that are copied only when written to. Destruction, comparison, conversion
 * and writing work from explicit stacks, so depth costs heap rather than call stack.
 */
#include "base/PropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "base/FileSystem.h"

namespace tw {

// ---------------------------------------------------------------------------------------------
// PlistValue

PlistValue PlistValue::dictionary(Dictionary value) {
  PlistValue v;
  v.kind_ = Kind::Dictionary;
  // The dictionary sits behind a shared_ptr, so several values can hold the same one;
  // mutableDictionary() gives a value its own before it is changed.
  v.dictionary_ = std::make_shared<Dictionary>(std::move(value));
  return v;
}

PlistValue PlistValue::array(Array value) {
  PlistValue v;
  v.kind_ = Kind::Array;
  v.array_ = std::make_shared<Array>(std::move(value));
  return v;
}

PlistValue PlistValue::string(std::string value) {
  PlistValue v;
  v.kind_ = Kind::String;
  v.text_ = std::move(value);
  return v;
}

PlistValue PlistValue::integer(long long value) {
  PlistValue v;
  v.kind_ = Kind::Integer;
  v.integer_ = value;
  return v;
}

PlistValue PlistValue::real(double value) {
  PlistValue v;
  v.kind_ = Kind::Real;
  v.real_ = value;
  return v;
}

PlistValue PlistValue::boolean(bool value) {
  PlistValue v;
  v.kind_ = Kind::Boolean;
  // Booleans live in the integer field, which lets asInteger() and asReal() read them as 0 or 1;
  // only the kind tells true from the integer 1.
  v.integer_ = value ? 1 : 0;
  return v;
}

PlistValue PlistValue::date(double secondsSince1970) {
  PlistValue v;
  v.kind_ = Kind::Date;
  // Shares the field of real numbers, yet asReal() does not read it for a date; asDate() does.
  v.real_ = secondsSince1970;
  return v;
}

PlistValue PlistValue::data(std::string bytes) {
  PlistValue v;
  v.kind_ = Kind::Data;
  // Raw bytes, zeros included; base64 comes in only when the value is written as XML.
  v.text_ = std::move(bytes);
  return v;
}

PlistValue::~PlistValue() {
  if (!dictionary_ && !array_) return;
  // Containers this value alone holds are taken apart one level at a time, so a list nested
  // thousands deep never recurses through the destructors of its members.
  std::vector<std::shared_ptr<Dictionary>> dictionaries;
  std::vector<std::shared_ptr<Array>> arrays;
  // Strips one value of its containers. One that it alone holds moves to the lists above, to be
  // taken apart later; a shared one merely loses a reference, since its other holders still need
  // the members.
  auto take = [&](PlistValue& value) {
    if (value.dictionary_) {
      if (value.dictionary_.use_count() == 1) dictionaries.push_back(std::move(value.dictionary_));
      value.dictionary_.reset();
    }
    if (value.array_) {
      if (value.array_.use_count() == 1) arrays.push_back(std::move(value.array_));
      value.array_.reset();
    }
  };
  take(*this);
  while (!dictionaries.empty() || !arrays.empty()) {
    if (!arrays.empty()) {
      // Moved out before the pop, because take() may add to the same list while the members are
      // visited. When the container dies at the end of this block its members hold no containers,
      // so their destructors return at once.
      std::shared_ptr<Array> array = std::move(arrays.back());
      arrays.pop_back();
      for (PlistValue& member : *array) take(member);
    } else {
      std::shared_ptr<Dictionary> dictionary = std::move(dictionaries.back());
      dictionaries.pop_back();
      for (auto& entry : *dictionary) take(entry.second);
    }
  }
}

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view skipSpace(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  return text.substr(i);
}

// NSString integerValue: optional space and sign, then decimal digits; saturates on overflow.
long long integerFromText(std::string_view text) {
  text = skipSpace(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  unsigned long long magnitude = 0;
  // The negative range reaches one further, to 2^63, so each sign has its own limit.
  const unsigned long long limit =
      negative ? static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + 1
               : static_cast<unsigned long long>(std::numeric_limits<long long>::max());
  // Whatever follows the digits is ignored, and no digits at all means 0: " -12abc" gives -12.
  for (char c : text) {
    if (!isDigit(c)) break;
    unsigned digit = static_cast<unsigned>(c - '0');
    // Asks whether magnitude * 10 + digit would pass the limit without computing it, as the
    // product could wrap. For a positive number with 922337203685477580 read so far, a 7 still
    // fits and an 8 saturates.
    if (magnitude > (limit - digit) / 10) {
      magnitude = limit;
      break;
    }
    magnitude = magnitude * 10 + digit;
  }
  if (negative) {
    // 2^63 does not fit a positive long long, so the smallest value is returned directly instead
    // of being negated.
    if (magnitude == limit) return std::numeric_limits<long long>::min();
    return -static_cast<long long>(magnitude);
  }
  return static_cast<long long>(magnitude);
}

// NSString doubleValue: optional space and sign, then a decimal number; 0 when none.
double realFromText(std::string_view text) {
  text = skipSpace(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // Measures the number by hand, because from_chars would also accept words such as "inf" and
  // "nan", which must read as 0 here. Digits on both sides of the point count, so ".5" and "5."
  // are numbers and "." is not.
  std::size_t i = 0, digits = 0;
  while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  bool negativeExponent = false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    // An exponent is taken only with at least one digit: "2e" and "2e+" both read as 2, the rest
    // being left over.
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      negativeExponent = text[j] == '-';
      ++j;
    }
    if (j < text.size() && isDigit(text[j])) {
      while (j < text.size() && isDigit(text[j])) ++j;
      i = j;
    }
  }
  double value = 0;
  auto result = std::from_chars(text.data(), text.data() + i, value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range)
    value = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
  else if (result.ec != std::errc())
    value = 0;
  return negative ? -value : value;
}

// NSString boolValue: true when the text starts (after space, a sign and zeros) with Y, y, T, t
// or a digit 1 to 9.
bool boolFromText(std::string_view text) {
  // "-007" is true, as a 7 remains after the sign and zeros; "0.5" is false, as the point remains.
  text = skipSpace(text);
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  while (!text.empty() && text[0] == '0') text.remove_prefix(1);
  if (text.empty()) return false;
  char c = text[0];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

long long integerFromReal(double value, long long fallback) {
  // Casting NaN or a number outside the range is undefined behaviour, so those cases are settled
  // first. The upper literal rounds to 2^63 as a double, hence the >=. What is left is truncated
  // towards zero: -2.7 gives -2.
  if (std::isnan(value)) return fallback;
  if (value >= 9223372036854775807.0) return std::numeric_limits<long long>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<long long>::min();
  return static_cast<long long>(value);
}

}  // namespace

long long PlistValue::asInteger(long long fallback) const {
  switch (kind_) {
    case Kind::Integer:
    case Kind::Boolean:
      return integer_;
    case Kind::Real:
      return integerFromReal(real_, fallback);
    case Kind::String:
      // Text does not use the fallback: without digits it is 0. The fallback serves NaN, dates,
      // data, containers and None.
      return integerFromText(text_);
    default:
      return fallback;
  }
}

double PlistValue::asReal(double fallback) const {
  switch (kind_) {
    case Kind::Integer:
    case Kind::Boolean:
      return static_cast<double>(integer_);
    case Kind::Real:
      return real_;
    case Kind::String:
      return realFromText(text_);
    default:
      return fallback;
  }
}

bool PlistValue::asBool(bool fallback) const {
  switch (kind_) {
    case Kind::Integer:
    case Kind::Boolean:
      return integer_ != 0;
    case Kind::Real:
      return real_ != 0;  // NaN counts as true, as a non-zero number does
    case Kind::String:
      return boolFromText(text_);
    default:
      return fallback;
  }
}

double PlistValue::asDate(double fallback) const {
  return kind_ == Kind::Date ? real_ : fallback;
}

// Data bytes come back through here too, which the XML writer relies on for base64. Other kinds
// yield one static empty string, so the reference is valid whatever the kind.
const std::string& PlistValue::asString() const {
  static const std::string empty;
  return (kind_ == Kind::String || kind_ == Kind::Data) ? text_ : empty;
}

const PlistValue::Dictionary& PlistValue::asDictionary() const {
  static const Dictionary empty;
  return (kind_ == Kind::Dictionary && dictionary_) ? *dictionary_ : empty;
}

const PlistValue::Array& PlistValue::asArray() const {
  static const Array empty;
  return (kind_ == Kind::Array && array_) ? *array_ : empty;
}

// A value of another kind becomes an empty dictionary and loses what it held. Storage that others
// hold as well is copied first, so they do not see the change.
PlistValue::Dictionary& PlistValue::mutableDictionary() {
  if (kind_ != Kind::Dictionary || !dictionary_) {
    *this = dictionary();
  } else if (dictionary_.use_count() > 1) {
    dictionary_ = std::make_shared<Dictionary>(*dictionary_);  // copy on write
  }
  return *dictionary_;
}

PlistValue::Array& PlistValue::mutableArray() {
  if (kind_ != Kind::Array || !array_) {
    *this = array();
  } else if (array_.use_count() > 1) {
    array_ = std::make_shared<Array>(*array_);  // copy on write
  }
  return *array_;
}

const PlistValue& PlistValue::operator[](std::string_view key) const {
  // A missing key and a value that is no dictionary both give this None value, so lookups can be
  // chained without checks: the accessors then return their fallback or an empty object.
  static const PlistValue none;
  const Dictionary& members = asDictionary();
  auto found = members.find(key);
  return found == members.end() ? none : found->second;
}

bool PlistValue::contains(std::string_view key) const {
  const Dictionary& members = asDictionary();
  return members.find(key) != members.end();
}

bool PlistValue::operator==(const PlistValue& other) const {
  // Pairs still to be compared. Pointers suffice, as neither tree changes meanwhile, and the first
  // difference settles the whole comparison.
  std::vector<std::pair<const PlistValue*, const PlistValue*>> pending{{this, &other}};
  while (!pending.empty()) {
    auto [a, b] = pending.back();
    pending.pop_back();
    // The kind counts before the content: integer 1, real 1.0 and true are three different values.
    if (a->kind_ != b->kind_) return false;
    switch (a->kind_) {
      case Kind::None:
        break;
      case Kind::Integer:
      case Kind::Boolean:
        if (a->integer_ != b->integer_) return false;
        break;
      case Kind::Real:
      case Kind::Date:
        if (!(a->real_ == b->real_)) return false;
        break;
      case Kind::String:
      case Kind::Data:
        if (a->text_ != b->text_) return false;
        break;
      case Kind::Array: {
        const Array& x = a->asArray();
        const Array& y = b->asArray();
        // Values that share storage are equal without a look inside.
        if (&x == &y) break;
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i) pending.emplace_back(&x[i], &y[i]);
        break;
      }
      case Kind::Dictionary: {
        const Dictionary& x = a->asDictionary();
        const Dictionary& y = b->asDictionary();
        if (&x == &y) break;
        if (x.size() != y.size()) return false;
        // Relies on both dictionaries iterating in the same key order, so that equal ones show the
        // same key at each step. The sizes match by now, so j cannot run past the end.
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
          if (i->first != j->first) return false;
          pending.emplace_back(&i->second, &j->second);
        }
        break;
      }
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

// 11323 days of 86400 seconds. libplist counts dates from the start of 2001, PlistValue from 1970.
constexpr double kSecondsFrom1970To2001 = 978307200.0;

bool startsWithAt(std::string_view text, std::size_t at, std::string_view word) {
  // substr throws when the start lies past the end, hence the first test. A word cut off by the
  // end of the text compares unequal.
  return at <= text.size() && text.substr(at, word.size()) == word;
}

// Every "<array" or "<dict" inside text that the scan skips (comments, declarations...): they
// count as open containers for good, so a disagreement with libplist about where such a region
// ends can only overstate the depth.
std::size_t containerOpeningsIn(std::string_view region) {
  std::size_t count = 0;
  for (std::size_t at = region.find('<'); at != std::string_view::npos;
       at = region.find('<', at + 1)) {
    if (startsWithAt(region, at, "<array") || startsWithAt(region, at, "<dict")) ++count;
  }
  return count;
}

// True when the XML text nests arrays and dictionaries no deeper than limit, as libplist would
// read it (libplist parses XML without recursion but frees its tree recursively, also when it
// gives up half way). False as well for a close tag that does not match its open tag, which
// libplist refuses anyway.
bool xmlDepthWithin(std::string_view text, std::size_t limit) {
  // Containers open at the scan's position, innermost last, so that a close tag can be matched
  // with its opening. The depth held against limit is this plus phantom, the openings seen in
  // skipped text, which are not taken back.
  std::vector<char> open;  // 'a' array, 'd' dictionary
  std::size_t phantom = 0;
  const std::size_t n = text.size();
  std::size_t i = 0;
  auto tooDeep = [&] { return open.size() + phantom > limit; };
  for (;;) {
    std::size_t lt = text.find('<', i);
    if (lt == std::string_view::npos) return true;
    std::size_t end = std::string_view::npos;
    // Stays 0 for an ordinary tag. For a region to skip it is the position just after it, or n
    // when the region does not end.
    std::size_t skipTo = 0;
    if (startsWithAt(text, lt, "<!--")) {
      end = text.find("-->", lt + 4);
      skipTo = end == std::string_view::npos ? n : end + 3;
    } else if (startsWithAt(text, lt, "<![CDATA[")) {
      end = text.find("]]>", lt + 9);
      skipTo = end == std::string_view::npos ? n : end + 3;
    } else if (startsWithAt(text, lt, "<?")) {
      end = text.find("?>", lt + 2);
      skipTo = end == std::string_view::npos ? n : end + 2;
    } else if (startsWithAt(text, lt, "<!")) {
      // A declaration (<!DOCTYPE ...>, with an internal subset in brackets) belongs before the
      // root; inside a container it has no reading that libplist and this scan agree on.
      if (!open.empty()) return false;
      // A '>' between brackets closes an inner declaration, not this one, so only a '>' outside
      // them ends the skip.
      int brackets = 0;
      std::size_t p = lt + 2;
      for (; p < n; ++p) {
        if (text[p] == '[') ++brackets;
        if (text[p] == ']' && brackets > 0) --brackets;
        if (text[p] == '>' && brackets == 0) break;
      }
      skipTo = p < n ? p + 1 : n;
    }
    if (skipTo != 0) {
      // Starts behind the region's own '<'. With limit 3, a comment that holds two array openings
      // is refused where two containers are already open, as that makes 4.
      phantom += containerOpeningsIn(text.substr(lt + 1, skipTo - lt - 1));
      if (tooDeep()) return false;
      if (skipTo >= n) return true;
      i = skipTo;
      continue;
    }
    bool closing = startsWithAt(text, lt, "</");
    std::size_t nameStart = lt + (closing ? 2 : 1);
    std::size_t p = nameStart;
    while (p < n && !isSpace(text[p]) && text[p] != '/' && text[p] != '>') ++p;
    std::string_view name = text.substr(nameStart, p - nameStart);
    // The tag ends at the first '>' outside double quotes (libplist reads attribute values in
    // double quotes only).
    bool quoted = false;
    std::size_t tagStart = p;
    for (; p < n; ++p) {
      if (text[p] == '"') quoted = !quoted;
      if (!quoted && text[p] == '>') break;
    }
    // Openings within the tag itself, as in a quoted attribute, count for good like those in
    // comments.
    phantom += containerOpeningsIn(text.substr(tagStart, p - tagStart));
    if (tooDeep()) return false;
    if (p >= n) return true;  // an unfinished tag: libplist stops there
    char kind = name == "array" ? 'a' : name == "dict" ? 'd' : 0;
    if (kind != 0) {
      if (closing) {
        if (open.empty() || open.back() != kind) return false;
        open.pop_back();
      } else if (text[p - 1] != '/') {
        // Reaching the limit is allowed: with limit 2 the second nested container passes and the
        // third fails.
        open.push_back(kind);
        if (tooDeep()) return false;
      } else if (open.size() + phantom + 1 > limit) {
        return false;  // an empty container is a level too
      }
    }
    i = p + 1;
  }
}

// Big-endian unsigned integer of width bytes (1..8) at offset; false when out of bounds.
bool readBigEndian(std::string_view bytes, std::uint64_t offset, unsigned width,
                   std::uint64_t& value) {
  // The subtraction runs only once offset is known to lie inside, so a huge offset cannot wrap
  // round and pass. Bytes 01 02 read with width 2 give 258.
  if (width == 0 || width > 8 || offset > bytes.size() || bytes.size() - offset < width)
    return false;
  value = 0;
  for (unsigned k = 0; k < width; ++k)
    value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(offset) + k]);
  return true;
}

// Checks a binary property list before libplist reads it: libplist parses binary lists
// recursively (a deep list overflows the stack) and copies an object for every reference to it
// (a few hundred bytes of shared references expand into billions of nodes). True when the
// object graph from the root is acyclic, no deeper than limit, and expands into a tree of a
// sensible size.
bool binaryShapeWithin(std::string_view bytes, std::size_t limit) {
  if (bytes.size() < 8 + 32) return false;
  // The last 32 bytes describe the rest: the width of an offset table entry, the width of a
  // reference, then object count, root index and table position in eight bytes each.
  const std::size_t trailer = bytes.size() - 32;
  const unsigned offsetSize = static_cast<unsigned char>(bytes[trailer + 6]);
  const unsigned refSize = static_cast<unsigned char>(bytes[trailer + 7]);
  std::uint64_t objectCount = 0, root = 0, tableOffset = 0;
  if (!readBigEndian(bytes, trailer + 8, 8, objectCount) ||
      !readBigEndian(bytes, trailer + 16, 8, root) ||
      !readBigEndian(bytes, trailer + 24, 8, tableOffset))
    return false;
  if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8) return false;
  if (objectCount == 0 || root >= objectCount || tableOffset < 8 || tableOffset > trailer)
    return false;
  // Dividing keeps a huge count from overflowing a product. Once this holds, there are no more
  // objects than bytes in the file, which bounds the vectors allocated below.
  if ((trailer - tableOffset) / offsetSize < objectCount) return false;
  const std::size_t count = static_cast<std::size_t>(objectCount);

  // Whether an object is a container, where its references start and how many there are.
  struct Shape {
    bool container = false;
    std::uint64_t first = 0, total = 0;
  };
  auto shapeOf = [&](std::size_t index, Shape& shape) {
    std::uint64_t offset = 0;
    if (!readBigEndian(bytes, tableOffset + index * offsetSize, offsetSize, offset)) return false;
    // Objects lie between the 8-byte header and the offset table.
    if (offset < 8 || offset >= tableOffset) return false;
    const unsigned char marker = static_cast<unsigned char>(bytes[offset]);
    const unsigned type = marker >> 4;
    shape = Shape{};
    // The high four bits are the type: A is an array, C a set, D a dictionary. Other types are
    // leaves for this walk, with no references to follow.
    if (type != 0xA && type != 0xC && type != 0xD) return true;
    shape.container = true;
    std::uint64_t n = marker & 0x0F;
    std::uint64_t first = offset + 1;
    // A low half of 15 says that the count follows as an integer object, whose marker 1k announces
    // 2^k bytes. So AF 10 14 is an array of 20 members with its references starting at offset + 3.
    if (n == 0x0F) {
      if (first >= tableOffset) return false;
      const unsigned char intMarker = static_cast<unsigned char>(bytes[first]);
      if ((intMarker >> 4) != 0x1 || (intMarker & 0x0F) > 3) return false;
      const unsigned width = 1u << (intMarker & 0x0F);
      if (!readBigEndian(bytes, first + 1, width, n)) return false;
      first += 1 + width;
    }
    if (type == 0xD) {
      // Without this test a doubled count could wrap to a small one and pass the check for room
      // below.
      if (n > std::numeric_limits<std::uint64_t>::max() / 2) return false;
      n *= 2;  // keys, then values
    }
    if (first > tableOffset || (tableOffset - first) / refSize < n) return false;
    shape.first = first;
    shape.total = n;
    return true;
  };

  // Depth-first walk with an explicit stack; heights (containers on the longest path down) and
  // expanded sizes are remembered per object, so a shared object is measured once.
  enum : unsigned char { kUnseen, kOnPath, kDone };
  // kOnPath marks objects whose frame is still on the stack, so meeting one again means a cycle.
  // kDone means that height and size are final and can be folded into further parents.
  std::vector<unsigned char> state(count, kUnseen);
  std::vector<std::uint32_t> height(count, 0);
  std::vector<std::uint64_t> size(count, 0);
  struct Frame {
    std::size_t index;
    Shape shape;
    std::uint64_t next = 0;
  };
  // A tree-shaped list expands into one node per reference plus the root, however much its
  // writer shared scalars (repeated keys and strings), and every reference takes at least a
  // byte; only shared containers multiply. So the expansion may not pass one node per byte
  // (with a little room for writers that share small containers), and is measured no further.
  const std::uint64_t sizeCap = bytes.size() + 100'000;
  std::vector<Frame> stack;
  // Every frame below the top is a container, so a stack taller than limit + 1 is too deep.
  auto enter = [&](std::size_t index) {
    Frame frame{index, {}, 0};
    if (!shapeOf(index, frame.shape)) return false;
    state[index] = kOnPath;
    // Starting values before a child is folded in: a container is one level high even when empty,
    // a scalar none, and either is one node.
    height[index] = frame.shape.container ? 1 : 0;
    size[index] = 1;
    stack.push_back(frame);
    return stack.size() <= limit + 1;
  };
  auto fold = [&](std::size_t parent, std::size_t child) {
    height[parent] = std::max(height[parent], height[child] + 1);
    // Stops at one past the cap, which keeps the sum from overflowing and still reads as too
    // large. A leaf referenced twice by an array that the root array references twice gives sizes
    // 1, 3 and 7, from only three objects.
    size[parent] = std::min(sizeCap + 1, size[parent] + size[child]);
  };
  if (!enter(static_cast<std::size_t>(root))) return false;
  while (!stack.empty()) {
    // Valid only until enter() pushes a frame, which may move the vector. So next is advanced
    // beforehand, and the branch that enters a child does not touch top afterwards.
    Frame& top = stack.back();
    if (top.next < top.shape.total) {
      std::uint64_t child = 0;
      if (!readBigEndian(bytes, top.shape.first + top.next * refSize, refSize, child)) return false;
      ++top.next;
      if (child >= objectCount) return false;
      const std::size_t c = static_cast<std::size_t>(child);
      if (state[c] == kOnPath) return false;  // a cycle
      if (state[c] == kUnseen) {
        if (!enter(c)) return false;
      } else {
        fold(top.index, c);
      }
      continue;
    }
    const std::size_t done = top.index;
    // The stack alone does not show the depth below a shared child, which is folded in without a
    // second walk; the height includes it.
    if (height[done] > limit) return false;
    state[done] = kDone;
    stack.pop_back();
    // A child that was entered from this parent is folded in only now, when its numbers are final.
    if (!stack.empty()) fold(stack.back().index, done);
  }
  return size[static_cast<std::size_t>(root)] <= sizeCap;
}

// Converts libplist's tree into PlistValue with an explicit worklist.
PlistValue fromLibplist(plist_t top) {
  PlistValue result;
  // Targets point into containers already stored in the result, so members must not move: an array
  // gets its full length before the address of a member is taken, and dictionary entries have to
  // stay put while others are added.
  std::vector<std::pair<plist_t, PlistValue*>> pending{{top, &result}};
  while (!pending.empty()) {
    auto [node, target] = pending.back();
    pending.pop_back();
    switch (plist_get_node_type(node)) {
      case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        *target = PlistValue::boolean(value != 0);
        break;
      }
      case PLIST_UINT: {
        // The cast below takes the 64 bits as a signed number, so all ones become -1.
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        *target = PlistValue::integer(static_cast<long long>(value));
        break;
      }
      case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        *target = PlistValue::real(value);
        break;
      }
      case PLIST_STRING:
      case PLIST_KEY: {
        // The text stays owned by libplist's node, so it is copied before the tree is freed, and
        // by length, so that a zero byte does not end it.
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        *target = PlistValue::string(text ? std::string(text, static_cast<std::size_t>(length))
                                          : std::string());
        break;
      }
      case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        *target = PlistValue::data(bytes ? std::string(bytes, static_cast<std::size_t>(length))
                                         : std::string());
        break;
      }
      case PLIST_DATE: {
        // Both parts are added to the epoch offset: 86400 seconds and 500000 microseconds give
        // 978393600.5.
        int32_t seconds = 0, micro = 0;
        plist_get_date_val(node, &seconds, &micro);
        *target = PlistValue::date(kSecondsFrom1970To2001 + seconds + micro / 1e6);
        break;
      }
      case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        // Written the way XML property lists spell a keyed-archive reference.
        *target = PlistValue::dictionary(
            {{"CF$UID", PlistValue::integer(static_cast<long long>(value))}});
        break;
      }
      case PLIST_ARRAY: {
        const uint32_t count = plist_array_get_size(node);
        *target = PlistValue::array(PlistValue::Array(count));
        // The new value is the sole holder, so this is the array itself and not a copy; the
        // addresses queued below depend on that.
        PlistValue::Array& members = target->mutableArray();
        plist_array_iter iter = nullptr;
        plist_array_new_iter(node, &iter);
        for (uint32_t k = 0; k < count && iter; ++k) {
          plist_t item = nullptr;
          plist_array_next_item(node, iter, &item);
          if (!item) {
            // Drops the members that got no item. Shrinking a vector does not move the earlier
            // ones, whose addresses are already queued.
            members.resize(k);
            break;
          }
          pending.emplace_back(item, &members[k]);
        }
        // libplist allocates the iterator and leaves freeing it to the caller, here and for
        // dictionaries below.
        free(iter);
        break;
      }
      case PLIST_DICT: {
        *target = PlistValue::dictionary();
        PlistValue::Dictionary& members = target->mutableDictionary();
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        for (;;) {
          char* key = nullptr;
          plist_t item = nullptr;
          plist_dict_next_item(node, iter, &key, &item);
          if (!item) {
            free(key);
            break;
          }
          // A repeated key gets the slot it already has. As the stack takes the last item first,
          // the earliest item for that key is written last and wins.
          auto [slot, added] = members.try_emplace(key ? std::string(key) : std::string());
          (void)added;
          free(key);
          pending.emplace_back(item, &slot->second);
        }
        free(iter);
        break;
      }
      default:
        break;
    }
  }
  return result;
}

}  // namespace

std::optional<PlistValue> readPropertyList(std::string_view bytes, std::size_t maxDepth) {
  // libplist takes the length as 32 bits, so a longer input would be cut short by the cast below.
  if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  // A caller can ask for less depth than kMaxPropertyListDepth but not for more.
  const std::size_t limit = std::min(maxDepth, kMaxPropertyListDepth);
  // Input without this prefix goes down the XML path, whatever it holds, and it is for libplist to
  // refuse it.
  const bool binary = bytes.size() >= 8 && bytes.substr(0, 6) == "bplist";
  if (binary) {
    if (!binaryShapeWithin(bytes, limit)) return std::nullopt;
  } else if (!xmlDepthWithin(bytes, limit)) {
    return std::nullopt;
  }
  plist_t root = nullptr;
  const auto length = static_cast<uint32_t>(bytes.size());
  if (binary)
    plist_from_bin(bytes.data(), length, &root);
  else
    plist_from_xml(bytes.data(), length, &root);
  if (!root) return std::nullopt;
  PlistValue value = fromLibplist(root);
  // The converted value holds its own copies by now, so the tree is no longer needed.
  plist_free(root);
  return value;
}

std::optional<PlistValue> readPropertyListFile(const std::string& path, std::size_t maxDepth) {
  std::optional<std::string> bytes = FileSystem::readFile(path);
  // The caller cannot tell a file that gave no bytes from one whose content was refused: both are
  // nullopt.
  if (!bytes) return std::nullopt;
  return readPropertyList(*bytes, maxDepth);
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

void appendEscaped(std::string& out, std::string_view text) {
  // Quotes stay as they are, since the text is put between tags and not into attributes. Bytes
  // above ASCII pass through unchanged.
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
}

void appendBase64(std::string& out, std::string_view bytes) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::size_t i = 0;
  // Three bytes make 24 bits, written as four characters of six bits each; 0, 1 or 2 bytes are
  // left for the branches below.
  for (; i + 3 <= bytes.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                 (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += alphabet[v & 63];
  }
  // The tail is filled with zero bits and padded to four characters: the byte 4D gives TQ== and
  // the bytes 4D 61 give TWE=.
  if (bytes.size() - i == 1) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += "==";
  } else if (bytes.size() - i == 2) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                 (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += '=';
  }
}

void appendReal(std::string& out, double value) {
  if (std::isnan(value)) {
    out += "nan";
  } else if (std::isinf(value)) {
    out += value > 0 ? "+infinity" : "-infinity";
  } else {
    char buffer[64];
    // Without a precision, to_chars gives the shortest text that reads back as the same double,
    // whatever the locale. The longest such text is well within the buffer.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
  }
}

// "YYYY-MM-DDTHH:MM:SSZ" in UTC, whole seconds (what XML property lists hold).
void appendDate(std::string& out, double secondsSince1970) {
  // Rounds down rather than towards zero, so -0.5 falls in the last second of 1969 and not in
  // 1970.
  double whole = std::floor(secondsSince1970);
  // NaN and the infinities become the start of 1970. NaN would pass through clamp unchanged and
  // make the cast to an integer undefined.
  if (!std::isfinite(whole)) whole = 0;
  whole = std::clamp(whole, -62135596800.0, 253402300799.0);  // years 1 to 9999
  const long long total = static_cast<long long>(whole);
  long long days = total / 86400;
  long long rest = total % 86400;
  // Division truncates towards zero, so a time before 1970 has to borrow a day: -1 gives day 0 and
  // rest -1, which become day -1 and rest 86399, that is 1969-12-31T23:59:59Z.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // Civil date from days since 1970 (proleptic Gregorian).
  const long long z = days + 719468;
  // Years run from 1 March here, which puts a leap day at the very end of its year. The 719468
  // added above are the days from 1 March of year 0 to 1970, and 146097 days are the 400 years
  // after which the calendar repeats.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  // The year within the 400, from 0 to 399; the corrections take out the leap days so that 365
  // divides evenly enough to find it.
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Five months from March on take 153 days, which this formula spreads over them. For 1 January
  // 1970, doe is 135080, yoe 369, doy 306 and mp 10, giving day 1 and month 1.
  const long long mp = (5 * doy + 2) / 153;
  const long long day = doy - (153 * mp + 2) / 5 + 1;
  const long long month = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the March-based year before, so they add one: 369 + 1600 + 1 is
  // 1970.
  const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", year, month,
                day, rest / 3600, rest / 60 % 60, rest % 60);
  out += buffer;
}

}  // namespace

std::string writePropertyListXml(const PlistValue& value) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n";
  // Work items: a value to write (with its dictionary key, if any) or a closing tag.
  struct Item {
    const PlistValue* value;  // null for a closing tag
    const std::string* key;
    const char* closing;
    std::size_t indent;
  };
  // Works as a stack, so what is pushed last is written first. Items hold pointers into the value,
  // which must stay unchanged until the loop ends.
  std::vector<Item> pending{{&value, nullptr, nullptr, 0}};
  // Indentation stops growing somewhere: a list nested a million deep must not cost its square.
  constexpr std::size_t kMaxIndent = 32;
  while (!pending.empty()) {
    Item item = pending.back();
    pending.pop_back();
    item.indent = std::min(item.indent, kMaxIndent);
    out.append(item.indent, '\t');
    if (!item.value) {
      out += item.closing;
      out += '\n';
      continue;
    }
    // A key takes a line of its own, and its value follows at the same indentation.
    if (item.key) {
      out += "<key>";
      appendEscaped(out, *item.key);
      out += "</key>\n";
      out.append(item.indent, '\t');
    }
    const PlistValue& v = *item.value;
    switch (v.kind()) {
      case PlistValue::Kind::None:
        out += "<string></string>";  // nothing better to say; never produced by a reader
        break;
      case PlistValue::Kind::Integer:
        out += "<integer>" + std::to_string(v.asInteger()) + "</integer>";
        break;
      case PlistValue::Kind::Boolean:
        out += v.asBool() ? "<true/>" : "<false/>";
        break;
      case PlistValue::Kind::Real:
        out += "<real>";
        appendReal(out, v.asReal());
        out += "</real>";
        break;
      case PlistValue::Kind::Date:
        out += "<date>";
        appendDate(out, v.asDate());
        out += "</date>";
        break;
      case PlistValue::Kind::String:
        out += "<string>";
        appendEscaped(out, v.asString());
        out += "</string>";
        break;
      case PlistValue::Kind::Data:
        out += "<data>";
        appendBase64(out, v.asString());
        out += "</data>";
        break;
      case PlistValue::Kind::Array: {
        const PlistValue::Array& members = v.asArray();
        if (members.empty()) {
          out += "<array/>";
          break;
        }
        out += "<array>";
        // Pushed before the members and therefore written after them; the members go on in reverse
        // for the same reason. An array of 1 and 2 pushes the closing tag, 2 and 1, and writes 1,
        // 2 and the closing tag.
        pending.push_back({nullptr, nullptr, "</array>", item.indent});
        for (auto it = members.rbegin(); it != members.rend(); ++it)
          pending.push_back({&*it, nullptr, nullptr, item.indent + 1});
        break;
      }
      case PlistValue::Kind::Dictionary: {
        const PlistValue::Dictionary& members = v.asDictionary();
        if (members.empty()) {
          out += "<dict/>";
          break;
        }
        out += "<dict>";
        pending.push_back({nullptr, nullptr, "</dict>", item.indent});
        // Reversed as for arrays, so entries come out in the dictionary's own order. Each item
        // carries its key along, to be written just before the value.
        for (auto it = members.rbegin(); it != members.rend(); ++it)
          pending.push_back({&it->second, &it->first, nullptr, item.indent + 1});
        break;
      }
    }
    // Ends the line after a scalar, an empty container or an opening tag; closing tags have ended
    // theirs above.
    out += '\n';
  }
  out += "</plist>\n";
  return out;
}

}  // namespace tw
