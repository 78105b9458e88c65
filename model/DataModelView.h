// DataModelView: what the data model asks of a view that shows occurrences (timeline, list view).
#pragma once

#include <memory>
#include <vector>

namespace tw {

class Occurrence;
using OccurrenceList = std::vector<std::shared_ptr<Occurrence>>;

class DataModelView {
 public:
  virtual ~DataModelView() = default;
  // Start of the view's window, in seconds from now (negative: in the past).
  virtual double displayTimeOffset() const = 0;
  // Length of the view's window, in seconds.
  virtual double displayTimeSpan() const = 0;
  // Occurrences of the searched window: all of them (trickle false) or only the newly reached
  // slice (trickle true). Must not register or deregister views.
  virtual void newEvents(const OccurrenceList& list, bool trickle) = 0;
};

}  // namespace tw
