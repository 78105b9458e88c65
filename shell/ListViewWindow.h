// ListViewWindow: the list view mode's window: a table of upcoming occurrences fed by its
// controller.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "panels/TimelineItem.h"
#include "ui/TableDataSource.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "ui/WindowDelegate.h"

namespace tw {

class DataModel;
class ListViewController;
class Preferences;
class WindowService;

// Made at each opening of the list view mode. The controller registers with the data model when
// the window is made; closing the window (by hand or by leaving the mode) deregisters it and
// destroys it with its pending call-backs, so a closed list view costs nothing.
class ListViewWindow : public WindowDelegate, public TableDataSource {
 public:
  static constexpr const char* kFrameAutosaveName = "listViewWindow";

  // model and preferences are not owned (none: their Global()). closed is called when the
  // window has closed; the owner destroys this object later, not inside the call.
  ListViewWindow(WindowService& windows, DataModel* model, Preferences* preferences,
                 std::function<void(ListViewWindow&)> closed);
  ~ListViewWindow();
  ListViewWindow(const ListViewWindow&) = delete;
  ListViewWindow& operator=(const ListViewWindow&) = delete;

  // The columns "timeLeft", "date" and "title".
  static std::vector<TableColumn> columns();

  Window& window() { return *window_; }
  TableView& table() { return *table_; }
  // None once the window has closed.
  ListViewController* controller() const { return controller_.get(); }

  void windowWillClose(Window& window) override;
  void windowCloseRequested(Window& window) override;
  // What a double click on a row uses: it runs the same command, with the same parts, as a
  // double click on the row's cell.
  void setDoubleClickServices(DoubleClickServices services) { services_ = std::move(services); }
  // A double click on the selected row (the table's double action).
  void doubleClickSelectedRow();
  // Called when the user asks to close the window, before it closes.
  void setCloseRequested(std::function<void()> callback) { closeRequested_ = std::move(callback); }

  int numberOfRows() const override;
  std::string objectValue(const std::string& columnIdentifier, int row) const override;
  Colour textColour(int row) const override;

 private:
  std::unique_ptr<TableView> table_;  // shown by the window, so it outlives it
  std::unique_ptr<Window> window_;
  DataModel* model_;  // none: DataModel::Global()
  std::unique_ptr<ListViewController> controller_;
  std::function<void(ListViewWindow&)> closed_;
  std::function<void()> closeRequested_;
  DoubleClickServices services_;
};

}  // namespace tw
