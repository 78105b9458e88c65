#include "headless/HeadlessTableView.h"

namespace tw {

void HeadlessTableView::reloadData() {
  ++reloads_;
  rows_.clear();
  colours_.clear();
  int count = source_ ? source_->numberOfRows() : 0;
  for (int row = 0; row < count; ++row) {
    std::vector<std::string> texts;
    for (const auto& column : columns_)
      texts.push_back(source_->objectValue(column.identifier, row));
    rows_.push_back(std::move(texts));
    colours_.push_back(source_->textColour(row).readableOn(background_));
  }
  if (selected_ >= count) selected_ = -1;
}

}  // namespace tw
