/*
 * Answers text measurements from two maps and asks the wrapped layout only when neither holds the
 * key. Each public method builds a key from its kind of measurement and its inputs, then passes
 * remembered() a callback that does the real measuring. An answer found in older_ is copied into
 * newer_, so texts in regular use outlast the dropping of the older map.
 */
#include "ui/TextMeasurementMemo.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tw {

TextMeasurementMemo::TextMeasurementMemo(const TextLayout& measured, std::size_t capacity)
    : measured_(measured), capacity_(std::max<std::size_t>(capacity, 1)) {}

std::string TextMeasurementMemo::keyOf(Kind kind, std::string_view text, float width,
                                       const TextAttributes& attributes) {
  // The numbers by their bits: two widths that differ in the last place are two entries.
  char numbers[2 * sizeof(float) + 3];
  std::memcpy(numbers, &width, sizeof width);
  std::memcpy(numbers + sizeof width, &attributes.fontSize, sizeof attributes.fontSize);
  // The kind keeps a line's width apart from a wrapped height asked at width 0, whose other key
  // bytes would be equal.
  numbers[2 * sizeof(float)] = static_cast<char>(kind);
  numbers[2 * sizeof(float) + 1] = attributes.bold ? 'b' : 'r';
  numbers[2 * sizeof(float) + 2] = static_cast<char>('0' + static_cast<int>(attributes.alignment));
  std::string key;
  key.reserve(sizeof numbers + attributes.fontFamily.size() + 1 + text.size());
  key.append(numbers, sizeof numbers);
  // The family's length first, so that no family and text run into another pair.
  key.append(std::to_string(attributes.fontFamily.size()));
  // Without the length, family "A" with text "Bc" and family "AB" with text "c" would both end in
  // "ABc"; with it they end in "1:ABc" and "2:ABc".
  key.push_back(':');
  key.append(attributes.fontFamily);
  key.append(text);
  return key;
}

template <typename Measure>
float TextMeasurementMemo::remembered(std::string key, Measure measure) const {
  if (auto at = newer_.find(key); at != newer_.end()) return at->second;
  float value;
  if (auto at = older_.find(key); at != older_.end()) {
    value = at->second;
  } else {
    value = measure();
  }
  // With capacity 2, a and b fill newer_; c moves them to older_; asking for a copies it beside c;
  // d then drops the old map, and b with it.
  if (newer_.size() >= capacity_) {
    older_ = std::move(newer_);
    // A moved-from map may still hold anything, so it is emptied explicitly.
    newer_.clear();
  }
  newer_.emplace(std::move(key), value);
  return value;
}

float TextMeasurementMemo::lineWidth(std::string_view text,
                                     const TextAttributes& attributes) const {
  return remembered(keyOf(Kind::Line, text, 0, attributes),
                    [&] { return measured_.lineWidth(text, attributes); });
}

float TextMeasurementMemo::wrappedHeight(std::string_view text, float width,
                                         const TextAttributes& attributes) const {
  return remembered(keyOf(Kind::Wrapped, text, width, attributes),
                    [&] { return measured_.wrappedHeight(text, width, attributes); });
}

float TextMeasurementMemo::defaultLineHeight(const TextAttributes& attributes) const {
  return remembered(keyOf(Kind::LineHeight, {}, 0, attributes),
                    [&] { return measured_.defaultLineHeight(attributes); });
}

}  // namespace tw
