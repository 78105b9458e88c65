#include "swatches/SwatchDataSource.h"

#include "model/DataModel.h"

namespace tw {

SwatchDataSource& SwatchDataSource::Global() {
  // Built on the first call, then shared by later ones.
  static DataModelSwatchSource source(DataModel::Global());
  return source;
}

TodoList DataModelSwatchSource::getTodos() {
  return model_.getTodos();
}

DataEventList DataModelSwatchSource::getSpecialEvents() {
  return model_.getSpecialEvents();
}

}  // namespace tw
