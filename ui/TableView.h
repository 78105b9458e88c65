// TableView: a table of text rows with named columns, fed by a data source.
#pragma once

#include <functional>
#include <string>

#include "base/Colour.h"

namespace tw {

struct TableColumn {
  std::string identifier;
  std::string title;
  int width = 100;  // points
  // A column of colour swatches, each its row's button: it shows the data source's swatch colour
  // and its text is the swatch's accessible name; a click on it, or Space or Enter on its row,
  // runs the swatch action.
  bool swatch = false;
};

class TableDataSource;

class TableView {
 public:
  virtual ~TableView() = default;
  // Not owned; none empties the table.
  virtual void setDataSource(TableDataSource* source) = 0;
  // Reads every row from the data source again.
  virtual void reloadData() = 0;
  virtual int numberOfRows() const = 0;
  // The selected row, or -1.
  virtual int selectedRow() const = 0;
  // Called on a double click on a row.
  virtual void setDoubleAction(std::function<void()> action) = 0;
  // Called when the user selects another row (or none).
  virtual void setSelectionAction(std::function<void()> action) { (void)action; }
  // Selects the row (-1: none) without calling the selection action.
  virtual void selectRow(int row) { (void)row; }
  // The text shown in place of the rows while there are none ("" for nothing).
  virtual void setEmptyText(std::string text) { (void)text; }
  // Called with the row whose swatch the user pressed (a click, or Space or Enter on the row).
  virtual void setSwatchAction(std::function<void(int row)> action) { (void)action; }
  // The colour the rows are drawn on (the desktop theme's, light or dark).
  virtual Colour background() const = 0;
};

}  // namespace tw
