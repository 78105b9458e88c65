// SourceListController: the Store tab's list of calendar sources, which adds folders, files,
// subscription addresses and the desktop's calendars, and removes them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "calendar/CalendarSource.h"
#include "ui/TableDataSource.h"

namespace tw {

class ControlWindow;
class DataModel;
class DefaultsStore;
class TableView;

// The list shows the sources the model reads now (none while the demo calendars stand in), each
// with its kind, its place (an address without its secret part) and what its last reading found.
// A change writes the whole list as the configuration and applies it at once: the first folder
// as "calendarStorePath" (and its layout as "calendarStoreLayout"), every other source in
// "calendarSources". So the sources a newcomer was given automatically are kept when the list
// is first changed; an emptied list leaves nothing configured, and the newcomer's places are
// looked at again.
class SourceListController : public TableDataSource {
 public:
  // The controls: the table "sourceTable", the buttons "addSourceFolderButton",
  // "addSourceFileButton", "addDesktopCalendarsButton", "removeSourceButton" and
  // "addSourceButton", the text field "sourceEntryTF" (an address, a folder or a file), whose
  // message says what went wrong, and the text "sourceListNote". apply reads the settings just
  // written (the store changed).
  SourceListController(ControlWindow& window, DefaultsStore& defaults, DataModel& model,
                       std::function<void()> apply);
  ~SourceListController();
  SourceListController(const SourceListController&) = delete;
  SourceListController& operator=(const SourceListController&) = delete;

  // The rows as shown.
  const std::vector<CalendarSource>& sources() const { return rows_; }
  // Reads the rows again from the model's sources and their reports.
  void reload();

  // Adds the source named by the text field (Enter or the Add button).
  void addTypedAction();
  void addFolderAction();
  void addFileAction();
  void addDesktopCalendarsAction();
  void removeAction();
  // Adds a source at the end; false (the reason in the text field's message) when it is already
  // in the list.
  bool add(CalendarSource source);
  // Writes the list as the configuration and applies it (unless the caller does).
  void keep(const std::vector<CalendarSource>& list, bool apply = true);
  // Whether the user configured sources (else they were found automatically, or the demo).
  bool configured() const;

  // Table data source: "kind", "place" and "state".
  int numberOfRows() const override { return static_cast<int>(rows_.size()); }
  std::string objectValue(const std::string& columnIdentifier, int row) const override;
  Colour textColour(int row) const override;

 private:
  void setButtons();
  // Shows the problem beside the text field ("" for none), and the note that the rows were
  // found automatically when they were.
  void tell(std::string problem);

  ControlWindow& window_;
  DefaultsStore& defaults_;
  DataModel& model_;
  std::function<void()> apply_;
  TableView* table_ = nullptr;
  std::vector<CalendarSource> rows_;
  std::string problem_;
};

}  // namespace tw
