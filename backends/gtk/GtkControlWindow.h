// GtkControlWindow: a window loaded from a GtkBuilder layout whose widgets show and drive the
// controls of a ControlSet, found by their ids.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/ControlWindow.h"

namespace Gtk {
class Widget;
}

namespace tw {

// Widgets by kind: a check box is a GtkToggleButton; a radio group's cells are GtkRadioButtons
// with the ids "<name>_<tag>"; a pop-up menu a GtkComboBoxText; a slider a GtkScale; a number
// field a GtkSpinButton (or, shown only, a GtkLabel); a text field a GtkEntry (with its message
// in the GtkLabel "<name>_message") or a folder's GtkFileChooserButton; a colour well a
// GtkColorButton that offers opacity; a button a GtkButton; a table a GtkBox that the table
// fills. Labels and buttons show their texts through the default string table.
class GtkControlWindow : public ControlWindow {
 public:
  // The window "<layoutName>" of the file "<layoutName>.ui" in the folder; none (with a log
  // line) when the file cannot be loaded.
  static std::unique_ptr<GtkControlWindow> load(const std::string& folder,
                                                const std::string& layoutName);
  ~GtkControlWindow() override;
  GtkControlWindow(const GtkControlWindow&) = delete;
  GtkControlWindow& operator=(const GtkControlWindow&) = delete;

  ControlSet& controls() override;
  TableView* tableView(std::string_view name) override;
  TableView* tableView(std::string_view name, const std::vector<TableColumn>& columns) override;
  // A desktop file chooser (the portal's where one runs).
  void choosePath(const PathRequest& request,
                  std::function<void(const std::string&)> chosen) override;
  AlertPanel& alerts() override;
  void showCentred() override;
  void raise() override;
  void endEditing() override;
  void close() override;
  void setCloseHandler(std::function<void()> handler) override;

  // The X11 window id once shown (tests find the window by it), or 0.
  unsigned long xid() const;
  // The layout's widget of that id, or none; the controls that found no widget in the layout.
  Gtk::Widget* widget(const std::string& id) const;
  std::vector<std::string> unboundControls() const;

 private:
  struct Impl;
  explicit GtkControlWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace tw
