// HeadlessControlWindow: a control window without a display, which tests drive.
#pragma once

#include <deque>
#include <map>
#include <memory>

#include "headless/HeadlessAlertPanel.h"
#include "headless/HeadlessTableView.h"
#include "ui/ControlWindow.h"

namespace tw {

class HeadlessControlWindow : public ControlWindow {
 public:
  ControlSet& controls() override { return controls_; }
  TableView* tableView(std::string_view name) override;
  TableView* tableView(std::string_view name, const std::vector<TableColumn>& columns) override;
  // Records the request; answerPath gives the user's choice (or cancels with none).
  void choosePath(const PathRequest& request,
                  std::function<void(const std::string&)> chosen) override {
    pathRequests.push_back({request, std::move(chosen)});
  }
  // The oldest open chooser closes with the path ("" cancels); false when none is open.
  bool answerPath(const std::string& path);
  AlertPanel& alerts() override { return alerts_; }
  HeadlessAlertPanel& headlessAlerts() { return alerts_; }
  HeadlessTableView* headlessTableView(std::string_view name,
                                       std::vector<TableColumn> columns = {{"title", "Calendar"}});

  void showCentred() override {
    shown = true;
    ++showCount;
  }
  void raise() override { ++raiseCount; }
  // Commits the field named by editingField (as a spin button left with the typed value).
  void endEditing() override;
  void close() override;
  void setCloseHandler(std::function<void()> handler) override {
    closeHandler_ = std::move(handler);
  }

  bool shown = false;
  int showCount = 0;
  int raiseCount = 0;
  bool closed = false;
  // A number field being typed into: its name and the text typed so far.
  std::string editingField;
  long long editingValue = 0;
  // The choosers asked for and not answered yet, oldest first.
  struct PathChooser {
    PathRequest request;
    std::function<void(const std::string&)> chosen;
  };
  std::deque<PathChooser> pathRequests;

 private:
  ControlSet controls_;
  HeadlessAlertPanel alerts_;
  std::map<std::string, std::unique_ptr<HeadlessTableView>, std::less<>> tables_;
  std::function<void()> closeHandler_;
};

}  // namespace tw
