/*
 * Describes the timeline's cells and panel rows as accessible nodes and maps their ids back to the
 * live objects. Ids are not stored: each call rebuilds them from the view and the panels, and
 * lookups match by position in the rebuilt list, so an id resolves only while its item is still
 * there. Activation tries an id as a cell first, then as a panel row, and runs the same double
 * click as the mouse. The focused id is set from outside and here only marks the matching nodes.
 */
#include "timeline/TimelineAccessibility.h"

#include <cmath>
#include <map>

#include "base/StringFormat.h"
#include "base/StringTables.h"
#include "calendar/Calendar.h"
#include "calendar/Event.h"
#include "calendar/Occurrence.h"
#include "model/DataModel.h"
#include "panels/Panel.h"
#include "panels/SpecialEventRow.h"
#include "panels/TodoRow.h"
#include "timeline/EventCell.h"
#include "timeline/TimelinePanels.h"
#include "timeline/TimelineView.h"

namespace tw {

namespace {

constexpr std::string_view kLocalised = "Localised";

// Empty parts are skipped, so they leave no stray comma: "10:00", "" and "Work" give "10:00,
// Work".
std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const auto& part : parts) {
    if (part.empty()) continue;
    if (!text.empty()) text += ", ";
    text += part;
  }
  return text;
}

// A row's id: the panel's, the row's uid and, for an occurrence, its start; a second row of the
// same id (a todo listed twice) is counted on.
std::vector<std::string> idsOfRows(const std::string& panelId, const Panel& panel) {
  std::vector<std::string> ids;
  std::map<std::string, int> seen;
  for (const auto& row : panel.itemsArray()) {
    std::string id = panelId + "/" + row->uid();
    if (auto start = row->occurrenceStart())
      id += "@" + std::to_string(std::llround(start->instant()));
    else if (auto* special = dynamic_cast<const SpecialEventRow*>(row.get()))
      id += "@" + std::to_string(std::llround(special->getStart().instant()));
    // The counter starts at 0, so the first row keeps the plain id, the second gets #1 and the
    // third #2. The suffix depends on list order and can pass to another row when the list
    // changes.
    if (int n = seen[id]++) id += "#" + std::to_string(n);
    ids.push_back(std::move(id));
  }
  return ids;
}

}  // namespace

TimelineAccessibility::TimelineAccessibility(TimelineView& view) : view_(view) {}

std::string TimelineAccessibility::accessibleName() const {
  return localizedString("Timeline", kLocalised);
}

void TimelineAccessibility::setAccessibleChangeHandler(std::function<void()> handler) {
  handler_ = std::move(handler);
}

// Carries no detail of what changed; a listener has to ask for the nodes again.
void TimelineAccessibility::changed() const {
  if (handler_) handler_();
}

// The start tells apart occurrences that share a uid. This is the id without the # suffix that
// cellIds adds to repeats, so for a repeated cell it leads to the first one.
std::string TimelineAccessibility::cellId(const EventCell& cell) {
  return "cell/" + cell.uid() + "@" + std::to_string(std::llround(cell.getStart().instant()));
}

std::vector<std::string> TimelineAccessibility::cellIds() const {
  std::vector<std::string> ids;
  const auto& cells = view_.displayEvents();
  // The view keeps its cells later starts first.
  std::map<std::string, int> seen;
  for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell) {
    std::string id = cellId(**cell);
    if (int n = seen[id]++) id += "#" + std::to_string(n);
    ids.push_back(std::move(id));
  }
  return ids;
}

EventCell* TimelineAccessibility::cellOf(const std::string& id) const {
  const auto& cells = view_.displayEvents();
  const auto ids = cellIds();
  // Ids run from the back of the view's cells, so id i belongs to cell size - 1 - i: with 5 cells,
  // id 0 is cell 4. Both this and accessibleNodes rely on cellIds giving exactly one id per cell.
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == id) return cells[cells.size() - 1 - i].get();
  return nullptr;
}

// Accepts a list's id or a row's id. On success row becomes -1 for the list itself or the row's
// index; when nothing matches it is left untouched, so callers set it beforehand. The pointer
// returned does not own the panel.
Panel* TimelineAccessibility::panelOf(const std::string& id, int* row) const {
  TimelinePanels* panels = view_.panels();
  if (!panels) return nullptr;
  for (auto [panelId, panel] :
       {std::pair{std::string(kTodoPanelId), panels->todoListPanel()},
        std::pair{std::string(kSpecialEventsPanelId), panels->specialEventListPanel()}}) {
    if (!panel) continue;
    if (id == panelId) {
      if (row) *row = -1;
      return panel.get();
    }
    // The slash belongs to the prefix, so an id that merely starts with the panel's name is not
    // taken for one of its rows.
    if (id.rfind(panelId + "/", 0) != 0) continue;
    const auto ids = idsOfRows(panelId, *panel);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (ids[i] != id) continue;
      if (row) *row = static_cast<int>(i);
      return panel.get();
    }
  }
  return nullptr;
}

std::vector<std::string> TimelineAccessibility::rowIds(const std::string& panelId) const {
  Panel* panel = panelOf(panelId);
  return panel ? idsOfRows(panelId, *panel) : std::vector<std::string>{};
}

// The calendar is found through its colours: the first one in order whose colours equal the cell's
// gives the title. With no colours or no match the text is empty, and joined drops it.
std::string TimelineAccessibility::calendarTitle(const EventCell& cell) const {
  auto colours = cell.calendarColours();
  if (!colours) return {};
  for (const auto& calendar : view_.dataModel().calendarsByOrder())
    if (calendar->calendarColours() == colours) return calendar->description();
  return {};
}

// Leaves id and focused unset: the id may need a suffix that depends on all the cells, so
// accessibleNodes fills both in.
AccessibleNode TimelineAccessibility::cellNode(const EventCell& cell) const {
  AccessibleNode node;
  node.role = AccessibleNode::Role::Cell;
  node.name = cell.summary();
  const EventCell::DateLine line = cell.dateLine(1e9f);
  node.description =
      joined({joined({line.left, line.right}), cell.relativeTimeString(), calendarTitle(cell)});
  node.extents = cell.bounds();
  return node;
}

AccessibleNode TimelineAccessibility::panelNode(const std::string& id, Panel& panel) const {
  AccessibleNode node;
  node.id = id;
  node.role = AccessibleNode::Role::List;
  node.name = localizedString(id == kTodoPanelId ? "Todos" : "Special events", kLocalised);
  node.extents = panel.bounds();
  // Matches activateAccessible, which refuses the id of a list itself and acts only on its rows.
  node.activatable = false;
  const auto ids = idsOfRows(id, panel);
  // Where the rows of the page shown are drawn (the page lies 1 point inside the panel).
  std::map<int, Rect> shown;
  // Keyed by the row's index in the whole list, not its place on the page, so it can be looked up
  // by i below. A panel at x 100 with a row at x 5 gives 106.
  if (const auto& page = panel.tableImage())
    for (const auto& row : page->rows)
      shown[row.index] = Rect{panel.bounds().x + 1 + row.rect.x, panel.bounds().y + 1 + row.rect.y,
                              row.rect.width, row.rect.height};
  const auto& items = panel.itemsArray();
  // ids and items both follow itemsArray, so the same i names the same row in each.
  for (std::size_t i = 0; i < items.size(); ++i) {
    AccessibleNode row;
    row.id = ids[i];
    row.role = AccessibleNode::Role::ListItem;
    row.name = items[i]->string();
    if (auto* todo = dynamic_cast<const TodoRow*>(items[i].get())) {
      row.description =
          joined({todo->hasDueDate()
                      ? formatString(localizedString("Due %@", kLocalised), {todo->dueDateText()})
                      : std::string(),
                  todo->priority() > 0 ? formatString(localizedString("Priority %@", kLocalised),
                                                      {todo->priorityString()})
                                       : std::string()});
    } else if (auto* special = dynamic_cast<const SpecialEventRow*>(items[i].get())) {
      row.description = joined({special->dateTimeText(), special->timeLeftText()});
    }
    // Rows outside the page shown are still listed, but keep the node's default extents.
    if (auto place = shown.find(static_cast<int>(i)); place != shown.end())
      row.extents = place->second;
    row.focused = row.id == focusedId_;
    node.children.push_back(std::move(row));
  }
  node.focused = id == focusedId_;
  return node;
}

std::vector<AccessibleNode> TimelineAccessibility::accessibleNodes() const {
  std::vector<AccessibleNode> nodes;
  const auto& cells = view_.displayEvents();
  const auto ids = cellIds();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    AccessibleNode node = cellNode(*cells[cells.size() - 1 - i]);
    node.id = ids[i];
    node.focused = node.id == focusedId_;
    nodes.push_back(std::move(node));
  }
  if (TimelinePanels* panels = view_.panels()) {
    if (auto todo = panels->todoListPanel()) nodes.push_back(panelNode(kTodoPanelId, *todo));
    if (auto special = panels->specialEventListPanel())
      nodes.push_back(panelNode(kSpecialEventsPanelId, *special));
  }
  return nodes;
}

bool TimelineAccessibility::activateAccessible(const std::string& id) {
  DoubleClickServices services = view_.doubleClickServices();
  // Only the local copy is filled in, so the view's own services stay as they were and the address
  // book is looked up afresh for each activation.
  if (!services.addressBook) services.addressBook = &view_.dataModel().icalParser().addressBook();
  if (EventCell* cell = cellOf(id)) {
    cell->doDoubleClick(services);
    return true;
  }
  int row = -1;
  Panel* panel = panelOf(id, &row);
  // An unknown id, a row that has gone, or a list's own id (row -1) does nothing and answers
  // false.
  if (!panel || row < 0) return false;
  // As a double click on the row: the row selected, then shown.
  panel->setSelected(true);
  // doDoubleClick is not told which row is meant, so the selection has to be set before it runs.
  panel->setCurrentSelectedItem(row);
  panel->needsDisplay();
  panel->doDoubleClick(services);
  return true;
}

}  // namespace tw
