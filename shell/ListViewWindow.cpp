/*
 * Shows a table window whose rows, texts and colours come from a ListViewController that this
 * object owns. The table asks this object as its data source, which forwards to the controller
 * while there is one and otherwise answers with no rows, empty text or black. Closing the window
 * destroys the controller, empties the table and then tells the owner.
 */
#include "shell/ListViewWindow.h"

#include <algorithm>

#include "base/StringTables.h"
#include "model/DataModel.h"
#include "model/ListViewController.h"
#include "panels/OccurrenceItem.h"
#include "ui/WindowService.h"

namespace tw {
namespace {

// Centred on the main screen, as large as fits up to 640 x 480.
Rect defaultFrame(const Screen& screen) {
  // A screen that reports no visible area is measured by its whole frame.
  const Rect& area = screen.visibleFrame.width > 0 ? screen.visibleFrame : screen.frame;
  float width = std::min(640.0f, area.width), height = std::min(480.0f, area.height);
  // On a visible area of 1920 x 1080 at 0, 0 this gives 640 x 480 at 640, 300. The casts drop
  // fractions, so the origin falls on whole units.
  return {static_cast<float>(static_cast<int>(area.x + (area.width - width) / 2)),
          static_cast<float>(static_cast<int>(area.y + (area.height - height) / 2)), width, height};
}

}  // namespace

std::vector<TableColumn> ListViewWindow::columns() {
  // The table hands these identifiers back to objectValue; only the headings are translated.
  return {{"timeLeft", localizedString("Time Left"), 150},
          {"date", localizedString("Date"), 170},
          {"title", localizedString("Title"), 300}};
}

ListViewWindow::ListViewWindow(WindowService& windows, DataModel* model, Preferences* preferences,
                               std::function<void(ListViewWindow&)> closed)
    : table_(windows.makeTableView(columns())),
      window_(windows.makeWindow(defaultFrame(windows.mainScreen()),
                                 WindowStyle{true, true, true, true})),
      model_(model),
      closed_(std::move(closed)) {
  window_->setMinSize({300, 150});
  window_->setFrameAutosaveName(kFrameAutosaveName);
  window_->setTitle(localizedString("Tidewell List"));
  window_->setDelegate(this);
  window_->setContentTable(table_.get());
  controller_ = std::make_unique<ListViewController>(model, preferences);
  controller_->setRowsChanged([this] { table_->reloadData(); });
  table_->setDataSource(this);
  table_->setDoubleAction([this] { doubleClickSelectedRow(); });
  // Comes last, so that rows changed during this call already reach the table through its data
  // source.
  controller_->CalendarStore(nullptr);
}

// The controller goes first because its call-back uses the table. The window then lets go of the
// table, and both drop their pointers and call-backs to this object before the members are
// destroyed.
ListViewWindow::~ListViewWindow() {
  controller_.reset();
  if (window_) {
    window_->setDelegate(nullptr);
    window_->setContentTable(nullptr);
  }
  table_->setDoubleAction(nullptr);
  table_->setDataSource(nullptr);
}

void ListViewWindow::doubleClickSelectedRow() {
  if (!controller_) return;
  const int row = table_->selectedRow();
  const auto& rows = controller_->rows();
  // The selection may be empty (negative) or lie beyond the current rows, and a row may have no
  // event; none of these has anything to open.
  if (row < 0 || row >= static_cast<int>(rows.size()) || !rows[row].event) return;
  // The list view is no full-screen view: nothing of it is closed.
  DoubleClickServices services = services_;
  if (!services.closeFullScreenView) services.closeFullScreenView = [] {};
  // A birthday shows its person with the card's file and name, as on its cell.
  if (!services.addressBook)
    services.addressBook = &(model_ ? *model_ : DataModel::Global()).icalParser().addressBook();
  OccurrenceItem(rows[row].event).doDoubleClick(services);
}

void ListViewWindow::windowWillClose(Window&) {
  controller_.reset();  // leaves the data model and drops its call-backs
  // With the controller gone, numberOfRows answers 0 and the reload empties the table.
  table_->reloadData();
  if (closed_) closed_(*this);  // last: the owner may release this object soon after
}

void ListViewWindow::windowCloseRequested(Window&) {
  // Only passes the request on; closing is left to the call-back.
  if (closeRequested_) closeRequested_();
}

int ListViewWindow::numberOfRows() const {
  return controller_ ? static_cast<int>(controller_->numberOfRows()) : 0;
}

std::string ListViewWindow::objectValue(const std::string& columnIdentifier, int row) const {
  return controller_ ? controller_->objectValue(columnIdentifier, row) : std::string();
}

Colour ListViewWindow::textColour(int row) const {
  return controller_ ? controller_->textColour(row) : Colour::rgb(0, 0, 0);
}

}  // namespace tw
