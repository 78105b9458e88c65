// PangoTextLayout: text measured and shown with Pango on Cairo, at 72 dpi with hint metrics off.
#pragma once

#include <string>
#include <string_view>

#include "ui/TextLayout.h"

namespace tw {

// TextLayout on Pango: measures on a private 1×1 image surface with the same PangoTextBlock that
// drawing uses.
class PangoTextLayout : public TextLayout {
 public:
  // systemFamily is the desktop's interface font family; empty: Pango's "Sans".
  explicit PangoTextLayout(std::string systemFamily = {});
  ~PangoTextLayout() override;
  PangoTextLayout(const PangoTextLayout&) = delete;
  PangoTextLayout& operator=(const PangoTextLayout&) = delete;

  const std::string& systemFamily() const { return systemFamily_; }

  float lineWidth(std::string_view text, const TextAttributes& attributes) const override;
  float wrappedHeight(std::string_view text, float width,
                      const TextAttributes& attributes) const override;
  float defaultLineHeight(const TextAttributes& attributes) const override;

  // The family of a GTK font name such as "Cantarell 11" ("Cantarell"); "" when it has none.
  static std::string familyOfFontName(std::string_view fontName);

 private:
  std::string systemFamily_;
  struct Surface;
  Surface* surface_;
};

}  // namespace tw
