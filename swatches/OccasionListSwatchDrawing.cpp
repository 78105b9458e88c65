/*
 * Paints a special events page, passing each item its rectangle and one shared set of text
 * measurements.
 */
#include "platform/GraphicsContext.h"
#include "swatches/OccasionListSwatch.h"

namespace tw {

void SpecialEventListSwatch::drawPage(const SwatchPage& page, GraphicsContext& context) {
  TextAttributes attributes = textAttributes();
  float lh = textLayout().defaultLineHeight(attributes);
  for (const auto& row : page.rows) {
    // The unchecked cast needs page rows that hold SpecialEventListItem objects.
    auto& item = static_cast<SpecialEventListItem&>(*row.item);
    item.drawInRect(row.rect, row.deselected, context, attributes, lh);
  }
}

}  // namespace tw
