/*
 * Copies the data source's texts and colours on each reload, so the row accessors show what was
 * last read, and plays the user's press on a swatch.
 */
#include "headless/HeadlessTableView.h"

#include <algorithm>

namespace tw {

void HeadlessTableView::reloadData() {
  ++reloads_;
  rows_.clear();
  colours_.clear();
  swatches_.clear();
  const bool swatch = std::any_of(columns_.begin(), columns_.end(),
                                  [](const TableColumn& column) { return column.swatch; });
  int count = source_ ? source_->numberOfRows() : 0;
  for (int row = 0; row < count; ++row) {
    std::vector<std::string> texts;
    for (const auto& column : columns_)
      texts.push_back(source_->objectValue(column.identifier, row));
    rows_.push_back(std::move(texts));
    colours_.push_back(source_->textColour(row).readableOn(background_));
    // Without a swatch column swatches_ stays empty, and swatchColour() throws for any index.
    if (swatch) swatches_.push_back(source_->swatchColour(row));
  }
  // The selection is kept by index: with row 4 selected, a reload to 5 rows keeps it and one to 4
  // clears it, without calling the selection action.
  if (selected_ >= count) selected_ = -1;
}

void HeadlessTableView::userPressSwatch(int row) {
  const bool swatch = std::any_of(columns_.begin(), columns_.end(),
                                  [](const TableColumn& column) { return column.swatch; });
  if (!swatch || row < 0 || row >= numberOfRows()) return;
  if (row != selected_) userSelectRow(row);
  if (swatchAction_) swatchAction_(row);
}

}  // namespace tw
