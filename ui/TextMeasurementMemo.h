// TextMeasurementMemo: a text layout that answers from memory what another layout measured.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ui/TextLayout.h"

namespace tw {

// Remembers the widths and wrapped heights the layout it wraps measured, by text, width and
// everything of the attributes that shapes text (family, size, weight, alignment; not the
// colour), so that the many cells that show the same date or time-to-go text measure it once.
// The answers are the wrapped layout's own. Memory is bounded: the memo keeps two generations of
// at most `capacity` entries each; when the newer one is full, the older is dropped, and an
// entry asked for again is carried into the newer one. Main thread only.
class TextMeasurementMemo : public TextLayout {
 public:
  static constexpr std::size_t kDefaultCapacity = 16384;

  // The layout is not owned and must outlive the memo.
  explicit TextMeasurementMemo(const TextLayout& measured, std::size_t capacity = kDefaultCapacity);

  float lineWidth(std::string_view text, const TextAttributes& attributes) const override;
  float wrappedHeight(std::string_view text, float width,
                      const TextAttributes& attributes) const override;
  float defaultLineHeight(const TextAttributes& attributes) const override;

  // Entries held now (both generations).
  std::size_t size() const { return newer_.size() + older_.size(); }

 private:
  enum class Kind : char { Line = 'l', Wrapped = 'w', LineHeight = 'h' };
  static std::string keyOf(Kind kind, std::string_view text, float width,
                           const TextAttributes& attributes);
  template <typename Measure>
  float remembered(std::string key, Measure measure) const;

  const TextLayout& measured_;
  std::size_t capacity_;
  mutable std::unordered_map<std::string, float> newer_, older_;
};

}  // namespace tw
