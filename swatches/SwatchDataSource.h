// SwatchDataSource: where the swatches take their todos and special events from.
#pragma once

#include "calendar/iCalParser.h"

namespace tw {

class DataModel;

class SwatchDataSource {
 public:
  virtual ~SwatchDataSource() = default;
  // The todos to list, already limited by the todo look-ahead settings.
  virtual TodoList getTodos() = 0;
  // The special occurrences to list, unsorted.
  virtual DataEventList getSpecialEvents() = 0;

  // The shared data model's answers.
  static SwatchDataSource& Global();
};

// Passes the questions on to a data model (not owned).
class DataModelSwatchSource : public SwatchDataSource {
 public:
  explicit DataModelSwatchSource(DataModel& model) : model_(model) {}
  TodoList getTodos() override;
  DataEventList getSpecialEvents() override;

 private:
  DataModel& model_;
};

}  // namespace tw
