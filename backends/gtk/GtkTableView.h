// GtkTableView: a table of text rows in a GTK tree view, each row in its own text colour made
// readable on the theme's background; rows are read from the data source only as they are shown.
#pragma once

#include <memory>
#include <vector>

#include "ui/TableDataSource.h"
#include "ui/TableView.h"

namespace Gtk {
class Widget;
}

namespace tw {

class GtkTableView : public TableView {
 public:
  explicit GtkTableView(const std::vector<TableColumn>& columns);
  ~GtkTableView() override;
  GtkTableView(const GtkTableView&) = delete;
  GtkTableView& operator=(const GtkTableView&) = delete;

  void setDataSource(TableDataSource* source) override;
  void reloadData() override;
  int numberOfRows() const override;
  int selectedRow() const override;
  void setDoubleAction(std::function<void()> action) override;
  void setSelectionAction(std::function<void()> action) override;
  void setSwatchAction(std::function<void(int row)> action) override;
  void selectRow(int row) override;
  void setEmptyText(std::string text) override;
  Colour background() const override;

  // The scrolled tree view (under the empty text), for the window that shows it.
  Gtk::Widget& widget();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tw
