// SwatchPage: one page of a swatch, the rows it shows and where, and its picture once drawn.
#pragma once

#include <memory>
#include <vector>

#include "platform/Image.h"
#include "platform/Rect.h"
#include "swatches/SwatchListItem.h"

namespace tw {

struct SwatchPageRow {
  std::shared_ptr<SwatchListItem> item;  // kept alive while the page is
  int index = 0;                         // the row's place in the swatch's list
  Rect rect;                             // in the page's coordinates (origin bottom left)
  bool selected = false;                 // the swatch's selected row
  bool deselected = false;               // another row is selected
  bool cut = false;                      // taller than the page: cut at its bottom edge
};

// Pages are made whole by the swatch's page walk and then only drawn; a change of rows, size,
// colours or selection makes a new page.
struct SwatchPage {
  Size size;
  std::vector<SwatchPageRow> rows;
  // The rendered page, made the first time the page is drawn (none when it could not be).
  std::unique_ptr<OffscreenImage> picture;
  bool rendered = false;
};

}  // namespace tw
