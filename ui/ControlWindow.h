// ControlWindow: a window made from a layout file whose controls the program fills and answers.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/AlertPanel.h"
#include "ui/ControlSet.h"
#include "ui/TableView.h"

namespace tw {

class ControlWindow {
 public:
  virtual ~ControlWindow() = default;

  virtual ControlSet& controls() = 0;
  // The table of that name in the layout, or none.
  virtual TableView* tableView(std::string_view name) = 0;
  // The same with its own columns (taken when the table is first asked for).
  virtual TableView* tableView(std::string_view name, const std::vector<TableColumn>& columns) = 0;
  // What to ask the user to choose: a folder, or a file (of the given name patterns, e.g.
  // "*.ics"; none for any file).
  struct PathRequest {
    enum class Kind { Folder, File };
    Kind kind = Kind::Folder;
    std::string title;
    std::vector<std::string> patterns = {};
  };
  // Asks the user for a folder or file in a chooser modal to this window, without waiting:
  // chosen gets the path, and is never called when the user cancels.
  virtual void choosePath(const PathRequest& request,
                          std::function<void(const std::string&)> chosen) = 0;
  // Alerts modal to this window.
  virtual AlertPanel& alerts() = 0;

  // Brings the application forward, centres the window and shows it.
  virtual void showCentred() = 0;
  // Brings the shown window to the front.
  virtual void raise() = 0;
  // Commits the field being edited, if any (its action runs).
  virtual void endEditing() = 0;
  // Closes the window as the user would (the close handler runs).
  virtual void close() = 0;
  // Called when the window closes, before it goes.
  virtual void setCloseHandler(std::function<void()> handler) = 0;
};

}  // namespace tw
