// PanelDataSource: where the panels take their todos and special events from.
#pragma once

#include "calendar/CalendarStore.h"

namespace tw {

class DataModel;

class PanelDataSource {
 public:
  virtual ~PanelDataSource() = default;
  // The todos to list, already limited by the todo look-ahead settings.
  virtual TodoList getTodos() = 0;
  // The special occurrences to list, unsorted.
  virtual OccurrenceList getSpecialEvents() = 0;

  // The shared data model's answers.
  static PanelDataSource& Global();
};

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
