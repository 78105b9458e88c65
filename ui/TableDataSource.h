// TableDataSource: gives a table view its rows, their cells' texts and their colour.
#pragma once

#include <string>

#include "base/Colour.h"

namespace tw {

class TableDataSource {
 public:
  virtual int numberOfRows() const = 0;
  // The text of the row under the column's identifier.
  virtual std::string objectValue(const std::string& columnIdentifier, int row) const = 0;
  // The text colour of every cell of the row; the table draws it made readable on its own
  // background (Colour::readableOn).
  virtual Colour textColour(int row) const = 0;
  // The colour of the row's swatch in a swatch column, shown as it is (the text colour unless
  // the source says otherwise).
  virtual Colour swatchColour(int row) const { return textColour(row); }

 protected:
  ~TableDataSource() = default;
};

}  // namespace tw
