/*
 * Expands a printf-style format over a list of typed arguments. formatString copies plain text,
 * parses each specifier into a Spec and picks its argument, by position or in turn. formatArgument
 * then converts that argument to the type the conversion needs, so a mismatch such as text under
 * %d is converted before the C library sees it. Text is padded and cut here, counted in UTF-8
 * characters, while numbers go through snprintf with a rebuilt format.
 */
#include "base/StringFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tw {
namespace {

// Widths and precisions above this are clamped: a format text must not be able to ask for
// gigabytes of padding.
constexpr int kLargestField = 4096;

struct Spec {
  std::string flags;
  // Width and precision use -1 for not given, because a precision of 0 has its own meaning: %.0f
  // prints no decimals.
  int width = -1;
  int precision = -1;
  std::string length;  // "", "h", "hh", "l", "ll", "q", "z", "t", "j"
  char conversion = 0;
};

// Reads a run of digits as a number, clamped to kLargestField.
int readNumber(std::string_view text, std::size_t& pos) {
  long long value = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    value = value * 10 + (text[pos] - '0');
    // Clamping inside the loop keeps the next multiplication from overflowing, while every digit
    // is still consumed: 99999 gives 4096 with pos after the last 9.
    if (value > kLargestField) value = kLargestField;
    ++pos;
  }
  return static_cast<int>(value);
}

long long asInteger(const FormatArgument& argument) {
  if (const auto* i = std::get_if<long long>(&argument)) return *i;
  if (const auto* d = std::get_if<double>(&argument)) {
    if (std::isnan(*d)) return 0;
    // Casting a double outside the range of long long is undefined, so values near or past 2^63
    // (about 9.22e18) saturate first.
    if (*d >= 9.2e18) return INT64_MAX;
    if (*d <= -9.2e18) return INT64_MIN;
    return static_cast<long long>(*d);
  }
  const std::string& text = std::get<std::string>(argument);
  return std::strtoll(text.c_str(), nullptr, 10);  // like integerValue: leading number, else 0
}

double asReal(const FormatArgument& argument) {
  if (const auto* d = std::get_if<double>(&argument)) return *d;
  if (const auto* i = std::get_if<long long>(&argument)) return static_cast<double>(*i);
  return std::strtod(std::get<std::string>(argument).c_str(), nullptr);
}

// An object's description, as %@ shows it.
std::string asText(const FormatArgument& argument) {
  if (const auto* text = std::get_if<std::string>(&argument)) return *text;
  if (const auto* i = std::get_if<long long>(&argument)) return std::to_string(*i);
  double value = std::get<double>(argument);
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Number of UTF-8 characters in the text.
std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  // Continuation bytes have the form 10xxxxxx; counting the others counts a two-byte letter once.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

// The first `characters` UTF-8 characters of the text.
std::string_view firstCharacters(std::string_view text, std::size_t characters) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      // The cut falls on the first byte of the character after the last one kept, so no multi-byte
      // character is split.
      if (count == characters) return text.substr(0, i);
      ++count;
    }
  }
  return text;
}

std::string formatText(const Spec& spec, std::string_view text) {
  // Cutting comes before padding: %5.2@ with abc gives three spaces and ab. Padding is always
  // spaces, even with the 0 flag.
  if (spec.precision >= 0) text = firstCharacters(text, static_cast<std::size_t>(spec.precision));
  std::size_t length = characterCount(text);
  std::string padding;
  if (spec.width > 0 && length < static_cast<std::size_t>(spec.width))
    padding.assign(static_cast<std::size_t>(spec.width) - length, ' ');
  bool left = spec.flags.find('-') != std::string::npos;
  return left ? std::string(text) + padding : padding + std::string(text);
}

// Formats one number through the C library with a format built from parsed, known-good parts.
template <typename Value>
std::string formatNumber(const Spec& spec, const char* length, char conversion, Value value) {
  // The length passed in must match Value as a variadic argument: ll for 64-bit integers, empty
  // for double and for short types, which promote to int.
  std::string format = "%" + spec.flags;
  if (spec.width >= 0) format += std::to_string(spec.width);
  if (spec.precision >= 0) format += "." + std::to_string(spec.precision);
  format += length;
  format += conversion;
  char buffer[128];
  int needed = std::snprintf(buffer, sizeof buffer, format.c_str(), value);
  if (needed < 0) return {};
  // snprintf returns the full length without the terminator. A width of 200 overflows the first
  // buffer, so a second pass writes into 201 bytes and drops the last.
  if (static_cast<std::size_t>(needed) < sizeof buffer) return std::string(buffer, needed);
  std::string out(static_cast<std::size_t>(needed) + 1, '\0');
  std::snprintf(out.data(), out.size(), format.c_str(), value);
  out.resize(static_cast<std::size_t>(needed));
  return out;
}

std::string formatArgument(const Spec& spec, const FormatArgument& argument) {
  switch (spec.conversion) {
    case '@':
    case 's':
      return formatText(spec, asText(argument));
    case 'd':
    case 'i':
      // The cast wraps the value as a C short would: 40000 under %hd prints -25536.
      if (spec.length == "h")
        return formatNumber(spec, "", 'd', static_cast<short>(asInteger(argument)));
      if (spec.length == "hh")
        return formatNumber(spec, "", 'd', static_cast<signed char>(asInteger(argument)));
      return formatNumber(spec, "ll", 'd', asInteger(argument));
    case 'u':
    case 'x':
    case 'X':
    case 'o': {
      // Negative values wrap to unsigned before masking: -1 prints ffffffff under %x, ff under
      // %hhx and sixteen f digits under %lx.
      unsigned long long value = static_cast<unsigned long long>(asInteger(argument));
      // Without a length, the value is a 32-bit unsigned int as in a Cocoa format.
      if (spec.length.empty()) value &= 0xFFFFFFFFull;
      if (spec.length == "h") value &= 0xFFFFull;
      if (spec.length == "hh") value &= 0xFFull;
      return formatNumber(spec, "ll", spec.conversion, value);
    }
    case 'c': {
      long long code = asInteger(argument);
      // Codes outside ASCII become a question mark, since one such byte alone would not be valid
      // UTF-8.
      std::string text(1, static_cast<char>(code >= 0 && code < 128 ? code : '?'));
      return formatText(spec, text);
    }
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      // The parsed length is dropped because the value is always a double; passing on L would make
      // snprintf read a long double.
      return formatNumber(spec, "", spec.conversion, asReal(argument));
    default:
      return {};
  }
}

// Keep this list in step with the cases of formatArgument: a letter accepted only here would use
// up an argument and print nothing.
bool isConversion(char c) {
  switch (c) {
    case '@':
    case 's':
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
    case 'o':
    case 'c':
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string formatString(std::string_view format, const std::vector<FormatArgument>& arguments) {
  std::string out;
  out.reserve(format.size() + 16);
  std::size_t nextArgument = 0;
  std::size_t pos = 0;
  while (pos < format.size()) {
    char c = format[pos];
    if (c != '%') {
      out += c;
      ++pos;
      continue;
    }
    std::size_t start = pos++;
    if (pos < format.size() && format[pos] == '%') {
      out += '%';
      ++pos;
      continue;
    }

    Spec spec;
    // A position: digits followed by '$'.
    std::size_t position = 0;
    {
      // Looks ahead without moving pos: %2$@ selects the second argument, while in %10d no dollar
      // sign follows, so the digits are read again as the width.
      std::size_t look = pos;
      int number = readNumber(format, look);
      if (look > pos && look < format.size() && format[look] == '$' && number > 0) {
        position = static_cast<std::size_t>(number);
        pos = look + 1;
      }
    }
    while (pos < format.size() &&
           std::string_view("-+ #0'").find(format[pos]) != std::string_view::npos) {
      // The apostrophe is consumed but not passed on, so digits are not grouped.
      if (format[pos] != '\'') spec.flags += format[pos];
      ++pos;
    }
    if (pos < format.size() && format[pos] >= '0' && format[pos] <= '9')
      spec.width = readNumber(format, pos);
    if (pos < format.size() && format[pos] == '.') {
      ++pos;
      // A point without digits reads as precision 0, as in C.
      spec.precision = readNumber(format, pos);
    }
    while (pos < format.size() &&
           std::string_view("hlqLzjt").find(format[pos]) != std::string_view::npos) {
      if (spec.length.size() < 2) spec.length += format[pos];
      ++pos;
    }
    if (spec.length == "q") spec.length = "ll";

    if (pos >= format.size() || !isConversion(format[pos])) {
      // Not a specifier we know: keep the text as written.
      std::size_t end = pos < format.size() ? pos + 1 : pos;
      // Copies from the percent sign through the unknown character and consumes no argument; a
      // lone percent sign at the end stays as it is.
      out.append(format.substr(start, end - start));
      pos = end;
      continue;
    }
    spec.conversion = format[pos++];

    // Positions count from 1 and leave nextArgument alone: %2$@ %@ with a and b gives b a. An
    // index past the list prints nothing.
    std::size_t index = position > 0 ? position - 1 : nextArgument++;
    if (index < arguments.size()) out += formatArgument(spec, arguments[index]);
  }
  return out;
}

}  // namespace tw
