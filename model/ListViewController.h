// ListViewController: the list view's rows of upcoming occurrences and their renewal, without a
// window.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/CalendarDate.h"
#include "base/Colour.h"
#include "model/CalloutTarget.h"
#include "model/DataModelView.h"

namespace tw {

class Occurrence;
class DataModel;
class Preferences;
class CalendarStore;
struct Notification;

// A view of the data model: it lists the occurrences of its window that have not ended, earliest
// first, renews the rows when the first time-to-go text changes (at least every 5000 seconds)
// and follows the look-ahead setting. A window shows `rows()` as a table whose columns carry the
// identifiers "timeLeft", "date" and "title", and reloads it on every `setRowsChanged` call.
// Main thread only.
class ListViewController : public DataModelView, public CalloutTarget {
 public:
  static constexpr Selector kRebuildIndex = "rebuildIndex";
  // Longest time between two renewals, in seconds.
  static constexpr int kLongestRenewal = 5000;

  // One row of the table.
  struct Row {
    std::shared_ptr<Occurrence> event;
    std::string timeLeft;  // timeIntervalToString
    std::string date;      // makeDateTimeText
    std::string title;     // summary
    // The entry under a column identifier ("timeLeft", "date", "title"); "" for any other.
    const std::string& valueFor(std::string_view identifier) const;
  };

  // A controller of the model (not owned; DataModel::Global() when none) reading the look-ahead
  // from the preferences (not owned; Preferences::Global() when none). It does nothing until
  // set up with CalendarStore().
  explicit ListViewController(DataModel* model = nullptr, Preferences* preferences = nullptr);
  // Stops observing, drops its call-backs and leaves the data model.
  ~ListViewController() override;
  ListViewController(const ListViewController&) = delete;
  ListViewController& operator=(const ListViewController&) = delete;

  // CalendarStore: (the parser is ignored) sets the controller up: observes "DisplayUpdate",
  // registers with the data model, which delivers the first occurrences, and builds the rows.
  void CalendarStore(tw::CalendarStore* ignored = nullptr);

  // What the data model asks.
  double displayTimeSpan() const override { return displayTimeSpan_; }
  double displayTimeOffset() const override { return displayTimeOffset_; }
  void newEvents(const OccurrenceList& list, bool trickle) override;

  void setupFutureSeconds();
  CalendarDate earliestDisplayDate() const;
  void removeDeletedEvents();
  // Into the reverse of the row order (rebuildIndex walks the list backwards).
  void sortEvents();
  void rebuildIndex();
  void updateDisplay(const Notification& notification);
  void updateHoursLookAhead();

  // The row order: ascending start, then end, then summary, then uid (byte order of UTF-8).
  static bool rowOrderLess(const Occurrence& a, const Occurrence& b);

  const OccurrenceList& displayEvents() const { return displayEvents_; }
  // The rows as shown, in row order, with every text made.
  const std::vector<Row>& rows() const;
  // Table data source.
  std::size_t numberOfRows() const { return eventsInTable_.size(); }
  // The row's entry under the column identifier; "" outside the rows.
  std::string objectValue(std::string_view identifier, long row) const;
  // The row's text colour: its calendar's todoTextColour (its palette colour when the calendar
  // has no colour), black without a calendar. The table makes it readable on its background.
  Colour textColour(long row) const;
  // The occurrence a double click on the row shows; none for -1 or a row past the end.
  std::shared_ptr<Occurrence> eventForRow(long row) const;

  // Called after every rebuild of the rows (where the window reloads its table).
  void setRowsChanged(std::function<void()> callback) { rowsChanged_ = std::move(callback); }

  void performCallout(Selector selector, void* userInfo) override;

 private:
  DataModel& model() const;
  Preferences& preferences() const;

  DataModel* model_;
  Preferences* preferences_;
  bool registered_ = false;
  OccurrenceList displayEvents_;
  // A row's texts are made when the row is first asked for (a table asks only for the rows it
  // shows), and made afresh after every rebuild.
  const Row& filledRow(std::size_t row) const;
  void fillRow(std::size_t row, bool remaining) const;
  mutable std::vector<Row> eventsInTable_;
  mutable std::vector<char> filled_;  // not bits: rows are filled from several threads at once
  double displayTimeSpan_ = 0;
  double displayTimeOffset_ = 0;
  std::function<void()> rowsChanged_;
};

}  // namespace tw
