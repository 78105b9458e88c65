// FixedTextLayout: a text layout with fixed metrics, for geometry that needs exact numbers.
#pragma once

#include <cmath>
#include <string_view>

#include "ui/TextLayout.h"

namespace tw {

// Every byte of a text is charWidth wide, lines are lineHeight high; wrapping breaks at spaces
// where it can and inside a word where the word is wider than the width.
class FixedTextLayout : public TextLayout {
 public:
  explicit FixedTextLayout(float charWidth = 6, float lineHeight = 15)
      : charWidth_(charWidth), lineHeight_(lineHeight) {}

  float lineWidth(std::string_view text, const TextAttributes&) const override {
    return charWidth_ * static_cast<float>(text.size());
  }
  float wrappedHeight(std::string_view text, float width, const TextAttributes&) const override {
    return lineHeight_ * static_cast<float>(lineCount(text, width));
  }
  float defaultLineHeight(const TextAttributes&) const override { return lineHeight_; }

  int lineCount(std::string_view text, float width) const {
    const auto perLine = static_cast<std::size_t>(std::max(1.0f, std::floor(width / charWidth_)));
    int lines = 1;
    std::size_t used = 0;
    std::size_t i = 0;
    while (i < text.size()) {
      std::size_t end = text.find(' ', i);
      if (end == std::string_view::npos) end = text.size();
      std::size_t word = end - i;
      std::size_t need = used == 0 ? word : used + 1 + word;
      if (need <= perLine) {
        used = need;
      } else if (used > 0 && word <= perLine) {
        ++lines;
        used = word;
      } else {
        // The word does not fit a line of its own: it is broken across lines.
        std::size_t rest = used == 0 ? word : used + 1 + word;
        lines += static_cast<int>((rest - 1) / perLine);
        used = (rest - 1) % perLine + 1;
      }
      i = end + 1;
    }
    return lines;
  }

 private:
  float charWidth_;
  float lineHeight_;
};

}  // namespace tw
