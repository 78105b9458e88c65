/*
 * Paints a laid-out page of event rows, measuring text attributes, line height and backdrop once,
 * then handing them to each row, which draws itself.
 */
#include "panels/SpecialEventsPanel.h"
#include "ui/GraphicsContext.h"

namespace tw {

void SpecialEventsPanel::drawPage(const PanelPage& page, GraphicsContext& context) {
  TextAttributes attributes = textAttributes();
  float lh = textLayout().defaultLineHeight(attributes);
  const ReadableText::Backdrop backdrop = rowBackdrop();
  for (const auto& row : page.rows) {
    auto& item = static_cast<SpecialEventRow&>(*row.item);
    item.drawInRect(row.rect, row.deselected, context, attributes, lh, backdrop);
  }
}

}  // namespace tw
