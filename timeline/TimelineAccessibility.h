// TimelineAccessibility: the timeline view's elements as assistive technology reads them: its
// cells in time order, then its panels as lists of their rows, each with its texts, its place
// and its action (what a double click on it does).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/AccessibleContent.h"

namespace tw {

class EventCell;
class Panel;
class TimelineView;

class TimelineAccessibility : public AccessibleContent {
 public:
  // The ids of the two panels as lists.
  static constexpr const char* kTodoPanelId = "todos";
  static constexpr const char* kSpecialEventsPanelId = "special-events";

  explicit TimelineAccessibility(TimelineView& view);

  std::string accessibleName() const override;
  std::vector<AccessibleNode> accessibleNodes() const override;
  bool activateAccessible(const std::string& id) override;
  void setAccessibleChangeHandler(std::function<void()> handler) override;
  // Whether assistive technology follows the view (a handler is set).
  bool listening() const { return static_cast<bool>(handler_); }
  // The view may have changed: tells the handler, if any.
  void changed() const;

  // The ids, one per cell, in time order (earliest start first).
  std::vector<std::string> cellIds() const;
  static std::string cellId(const EventCell& cell);
  // The cell of that id, the panel of a list's or a row's id (and the row's index in it).
  EventCell* cellOf(const std::string& id) const;
  Panel* panelOf(const std::string& id, int* row = nullptr) const;
  // The row ids of a panel, in its order.
  std::vector<std::string> rowIds(const std::string& panelId) const;

  // The focused element's id ("" for none); the view's keyboard focus sets it.
  void setFocusedId(std::string id) { focusedId_ = std::move(id); }
  const std::string& focusedId() const { return focusedId_; }

 private:
  AccessibleNode cellNode(const EventCell& cell) const;
  AccessibleNode panelNode(const std::string& id, Panel& panel) const;
  std::string calendarTitle(const EventCell& cell) const;

  TimelineView& view_;
  std::function<void()> handler_;
  std::string focusedId_;
};

}  // namespace tw
