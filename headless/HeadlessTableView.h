// HeadlessTableView: a table that reads its data source like a real one, without a display.
#pragma once

#include <string>
#include <vector>

#include "ui/TableDataSource.h"
#include "ui/TableView.h"

namespace tw {

class HeadlessTableView : public TableView {
 public:
  explicit HeadlessTableView(std::vector<TableColumn> columns) : columns_(std::move(columns)) {}

  void setDataSource(TableDataSource* source) override {
    source_ = source;
    reloadData();
  }
  void reloadData() override;
  int numberOfRows() const override { return static_cast<int>(rows_.size()); }
  int selectedRow() const override { return selected_; }
  void setDoubleAction(std::function<void()> action) override { doubleAction_ = std::move(action); }

  Colour background() const override { return background_; }
  // A theme's background (white unless set).
  void setBackground(const Colour& colour) { background_ = colour; }

  const std::vector<TableColumn>& columns() const { return columns_; }
  // The texts of a row in column order, as read at the last reload, and its colour as drawn.
  const std::vector<std::string>& row(int index) const { return rows_.at(index); }
  const Colour& rowColour(int index) const { return colours_.at(index); }
  // The colour of a row's swatch as drawn at the last reload (tables with a swatch column).
  const Colour& swatchColour(int index) const { return swatches_.at(index); }
  int reloadCount() const { return reloads_; }
  void setSelectionAction(std::function<void()> action) override {
    selectionAction_ = std::move(action);
  }
  void selectRow(int row) override { selected_ = row; }
  void setEmptyText(std::string text) override { emptyText_ = std::move(text); }
  const std::string& emptyText() const { return emptyText_; }
  // The user clicks a row (-1: outside the rows).
  void userSelectRow(int row) {
    selected_ = row < numberOfRows() ? row : -1;
    if (selectionAction_) selectionAction_();
  }
  void doubleClick() {
    if (doubleAction_) doubleAction_();
  }
  void setSwatchAction(std::function<void(int row)> action) override {
    swatchAction_ = std::move(action);
  }
  // The user clicks the swatch of a row: the row is selected, then its swatch pressed.
  void userPressSwatch(int row);
  // The user presses Space or Enter: the swatch of the selected row, if there is one.
  void userActivateSelectedSwatch() { userPressSwatch(selected_); }

 private:
  std::vector<TableColumn> columns_;
  TableDataSource* source_ = nullptr;
  std::vector<std::vector<std::string>> rows_;
  std::vector<Colour> colours_;
  std::vector<Colour> swatches_;
  std::function<void(int)> swatchAction_;
  Colour background_ = Colour::rgb(1, 1, 1);
  int selected_ = -1;
  int reloads_ = 0;
  std::function<void()> doubleAction_;
  std::function<void()> selectionAction_;
  std::string emptyText_;
};

}  // namespace tw
