// DataModelPanelSource: the panels' source of todos and special events that asks a data model.
#pragma once

#include "calendar/CalendarStore.h"
#include "panels/PanelDataSource.h"

namespace tw {

class DataModel;

// Passes the questions on to a data model (not owned).
class DataModelPanelSource : public PanelDataSource {
 public:
  explicit DataModelPanelSource(DataModel& model) : model_(model) {}
  TodoList getTodos() override;
  OccurrenceList getSpecialEvents() override;

 private:
  DataModel& model_;
};

}  // namespace tw
