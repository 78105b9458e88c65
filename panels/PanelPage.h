// PanelPage: one page of a panel, the rows it shows and where, and its picture once drawn.
#pragma once

#include <memory>
#include <vector>

#include "base/Rect.h"
#include "panels/PanelRow.h"
#include "ui/OffscreenImage.h"

namespace tw {

struct PanelPageRow {
  std::shared_ptr<PanelRow> item;  // kept alive while the page is
  int index = 0;                   // the row's place in the panel's list
  Rect rect;                       // in the page's coordinates (origin bottom left)
  bool selected = false;           // the panel's selected row
  bool deselected = false;         // another row is selected
  bool cut = false;                // taller than the page: cut at its bottom edge
};

// Pages are made whole by the panel's page walk and then only drawn; a change of rows, size,
// colours or selection makes a new page.
struct PanelPage {
  Size size;
  std::vector<PanelPageRow> rows;
  // The rendered page, made the first time the page is drawn (none when it could not be).
  std::unique_ptr<OffscreenImage> picture;
  bool rendered = false;
};

}  // namespace tw
