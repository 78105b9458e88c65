/*
 * Both queries go straight to the model on each call; nothing is cached here.
 */
#include "panels/DataModelPanelSource.h"

#include "model/DataModel.h"

namespace tw {

TodoList DataModelPanelSource::getTodos() {
  return model_.getTodos();
}

OccurrenceList DataModelPanelSource::getSpecialEvents() {
  return model_.getSpecialEvents();
}

}  // namespace tw
