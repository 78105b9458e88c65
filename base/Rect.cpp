#include "base/Rect.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tw {
namespace {

// The shortest text that reads back as the same float. A number that is not finite is written
// as 0: the text form has no spelling for it that NSRectFromString would read back in place.
void appendNumber(std::string& out, float value) {
  if (!std::isfinite(value)) value = 0;
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads the number starting at text[i] (a sign, digits, a fraction, an exponent), moving i past
// it; false when no number starts there.
bool readNumber(std::string_view text, std::size_t& i, float& value) {
  std::size_t start = i;
  std::size_t p = i;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) ++p;
  std::size_t digits = 0;
  while (p < text.size() && isDigit(text[p])) ++p, ++digits;
  if (p < text.size() && text[p] == '.') {
    ++p;
    while (p < text.size() && isDigit(text[p])) ++p, ++digits;
  }
  if (digits == 0) return false;
  if (p < text.size() && (text[p] == 'e' || text[p] == 'E')) {
    std::size_t q = p + 1;
    if (q < text.size() && (text[q] == '+' || text[q] == '-')) ++q;
    if (q < text.size() && isDigit(text[q])) {
      while (q < text.size() && isDigit(text[q])) ++q;
      p = q;
    }
  }
  bool negative = text[start] == '-';
  if (text[start] == '+' || text[start] == '-') ++start;
  double number = 0;
  auto result = std::from_chars(text.data() + start, text.data() + p, number);
  if (result.ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: the nearest float.
    bool tiny = false;
    for (std::size_t k = start; k < p; ++k)
      if ((text[k] == 'e' || text[k] == 'E') && k + 1 < p && text[k + 1] == '-') tiny = true;
    number = tiny ? 0.0 : std::numeric_limits<double>::max();
  } else if (result.ec != std::errc()) {
    number = 0;
  }
  constexpr double kFloatMax = std::numeric_limits<float>::max();
  if (number > kFloatMax) number = kFloatMax;
  value = static_cast<float>(negative ? -number : number);
  i = p;
  return true;
}

}  // namespace

std::string NSStringFromRect(const Rect& rect) {
  std::string out = "{{";
  appendNumber(out, rect.x);
  out += ", ";
  appendNumber(out, rect.y);
  out += "}, {";
  appendNumber(out, rect.width);
  out += ", ";
  appendNumber(out, rect.height);
  out += "}}";
  return out;
}

Rect NSRectFromString(std::string_view text) {
  float numbers[4] = {0, 0, 0, 0};
  int found = 0;
  std::size_t i = 0;
  while (i < text.size() && found < 4) {
    if (readNumber(text, i, numbers[found])) {
      ++found;
    } else {
      ++i;
    }
  }
  return Rect{numbers[0], numbers[1], numbers[2], numbers[3]};
}

}  // namespace tw
