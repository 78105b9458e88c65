#include "panels/TodoPanel.h"
#include "ui/BezierPath.h"
#include "ui/GraphicsContext.h"

namespace tw {

void TodoPanel::drawPage(const PanelPage& page, GraphicsContext& context) {
  TextAttributes attributes = textAttributes();
  float lh = lineHeight();
  float width = page.size.width;
  for (const auto& row : page.rows) {
    const auto& item = static_cast<const TodoRow&>(*row.item);
    const Rect& r = row.rect;
    RowColours colours = rowColours(item, row.selected, row.deselected);
    if (colours.background) context.fill(BezierPath::roundedRectangle(r, 8), *colours.background);
    // The attributes are shared by all rows, so both colour and halo are set each time, lest one
    // row's halo carry over to the next.
    attributes.colour = colours.text;
    attributes.halo = colours.halo;
    // The row inset by 2 and moved up by 1: the due date and the digit share its top line.
    Rect text{3, r.y + 3, width - 7, r.height - 4};
    float textTop = text.maxY();
    context.drawText(item.priorityString(),
                     {text.maxX() - priorityColumnWidth_, textTop - lh, priorityColumnWidth_, lh},
                     attributes);
    if (item.hasDueDate()) {
      context.drawText(item.dueDateText(),
                       {2, textTop - lh, text.width - 2 - priorityColumnWidth_ - 3, lh},
                       attributes);
      // Lowers the title's top edge, as y grows upward: a top of 99 with lines of 15 becomes 84.
      text.height -= lh;
    }
    // The clip cuts off title lines beyond the row's height; restoring lifts it before the next
    // row is filled.
    context.save();
    Rect title{text.x, text.y, text.width - (priorityColumnWidth_ + 5), text.height};
    context.clipToRect(title);
    context.drawText(item.string(), title, attributes);
    context.restore();
  }
}

}  // namespace tw
