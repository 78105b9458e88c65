// PangoTextBlock: one text laid out with Pango on a Cairo context, measured and shown alike.
#pragma once

#include <string>
#include <string_view>

#include "ui/TextLayout.h"

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;

namespace tw {

// One laid-out text on a cairo_t: the same object measures and shows, so a text measured to fit
// a width is drawn in exactly that width. Coordinates are the cairo context's (one point a unit).
class PangoTextBlock {
 public:
  // Lays the text out for the attributes; width > 0 wraps at word boundaries (words wider than
  // the width are broken), width <= 0 sets one line. An empty family in the attributes is
  // systemFamily.
  PangoTextBlock(cairo_t* cairo, std::string_view text, const TextAttributes& attributes,
                 float width, const std::string& systemFamily);
  ~PangoTextBlock();
  PangoTextBlock(const PangoTextBlock&) = delete;
  PangoTextBlock& operator=(const PangoTextBlock&) = delete;

  // The logical extent of the laid-out text.
  float width() const;
  float height() const;
  // Distance from the top of the first line to its baseline.
  float baseline() const;
  // Keeps only the lines that fit in the height (at least one), the last one shown ending in
  // an ellipsis ("…") where text was left out, as it is where a single line is wider than the
  // width of a text set on one line.
  void limitHeight(float height);
  // Whether text was left out and an ellipsis shows it.
  bool ellipsized() const;
  // Draws the text with its top left corner at the context's current point, in the attributes'
  // colour (Natural alignment is Left for left-to-right text), over its halo when it has one.
  void show();

  PangoLayout* layout() const { return layout_; }

 private:
  cairo_t* cairo_;
  PangoLayout* layout_;
  TextAttributes attributes_;
};

}  // namespace tw
