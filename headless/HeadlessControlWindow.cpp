/*
 * Stands in for the user of a control window: path choosers wait in a queue for their answers,
 * typed numbers are committed through their control, and tables are made when first asked for by
 * name.
 */
#include "headless/HeadlessControlWindow.h"

namespace tw {

TableView* HeadlessControlWindow::tableView(std::string_view name) {
  return headlessTableView(name);
}

TableView* HeadlessControlWindow::tableView(std::string_view name,
                                            const std::vector<TableColumn>& columns) {
  return headlessTableView(name, columns);
}

HeadlessTableView* HeadlessControlWindow::headlessTableView(std::string_view name,
                                                            std::vector<TableColumn> columns) {
  // The columns count only when the name is new; a later call with other columns gets the existing
  // table unchanged.
  auto found = tables_.find(name);
  if (found == tables_.end())
    found =
        tables_.emplace(std::string(name), std::make_unique<HeadlessTableView>(std::move(columns)))
            .first;
  return found->second.get();
}

bool HeadlessControlWindow::answerPath(const std::string& path) {
  if (pathRequests.empty()) return false;
  // Taken off the queue before its callback runs, so a callback may ask for another path.
  PathChooser chooser = std::move(pathRequests.front());
  pathRequests.pop_front();
  if (!path.empty() && chooser.chosen) chooser.chosen(path);
  return true;
}

void HeadlessControlWindow::endEditing() {
  if (editingField.empty()) return;
  std::string name = std::move(editingField);
  editingField.clear();
  if (auto* field = dynamic_cast<NumberField*>(controls_.find(name)))
    field->userCommit(editingValue);
}

void HeadlessControlWindow::close() {
  if (closed) return;
  // Set before the handler runs, so a close() from inside it returns at once.
  closed = true;
  shown = false;
  if (closeHandler_) closeHandler_();
}

}  // namespace tw
