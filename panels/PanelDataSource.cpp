/*
 * Wraps the shared DataModel in one panel source, built on first use.
 */
#include "panels/PanelDataSource.h"

#include "model/DataModel.h"
#include "panels/DataModelPanelSource.h"

namespace tw {

PanelDataSource& PanelDataSource::Global() {
  static DataModelPanelSource source(DataModel::Global());
  return source;
}

}  // namespace tw
