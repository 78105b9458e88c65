// ControlWindow: a window made from a layout file whose controls the program fills and answers.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ui/AlertPanel.h"
#include "ui/ControlSet.h"

namespace tw {

class TableView;

class ControlWindow {
 public:
  virtual ~ControlWindow() = default;

  virtual ControlSet& controls() = 0;
  // The table of that name in the layout, or none.
  virtual TableView* tableView(std::string_view name) = 0;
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
