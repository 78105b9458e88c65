// PanelDataSource: where the panels take their todos and special events from.
#pragma once

#include "calendar/CalendarStore.h"

namespace tw {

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

}  // namespace tw
