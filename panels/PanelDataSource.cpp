#include "panels/PanelDataSource.h"

#include "model/DataModel.h"

namespace tw {

PanelDataSource& PanelDataSource::Global() {
  static DataModelPanelSource source(DataModel::Global());
  return source;
}

TodoList DataModelPanelSource::getTodos() {
  return model_.getTodos();
}

OccurrenceList DataModelPanelSource::getSpecialEvents() {
  return model_.getSpecialEvents();
}

}  // namespace tw
