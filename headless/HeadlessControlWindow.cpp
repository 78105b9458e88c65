#include "headless/HeadlessControlWindow.h"

namespace tw {

TableView* HeadlessControlWindow::tableView(std::string_view name) {
  return headlessTableView(name);
}

HeadlessTableView* HeadlessControlWindow::headlessTableView(std::string_view name) {
  auto found = tables_.find(name);
  if (found == tables_.end())
    found = tables_
                .emplace(std::string(name), std::make_unique<HeadlessTableView>(
                                                std::vector<TableColumn>{{"title", "Calendar"}}))
                .first;
  return found->second.get();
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
  closed = true;
  shown = false;
  if (closeHandler_) closeHandler_();
}

}  // namespace tw
