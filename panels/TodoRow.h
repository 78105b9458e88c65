// TodoRow: one todo as a row of the todo list panel, with its priority digit and due date.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/CalendarDate.h"
#include "panels/PanelRow.h"

namespace tw {

class Todo;

class TodoRow : public PanelRow {
 public:
  explicit TodoRow(std::shared_ptr<Todo> todo);

  const std::shared_ptr<Todo>& todo() const { return todo_; }
  // The todo's title.
  std::string string() const override;
  std::shared_ptr<CalendarColours> calendarColours() const override;
  std::string uid() const override;
  std::string file() const override;
  // As read from the PRIORITY line; 0 when there is none.
  int priority() const;
  // "1" for priorities 1 to 4, "2" for 5, "3" for 6 and above, "-" for none (0 and below).
  std::string priorityString() const;
  // 1 for priorities 1 to 4, 2 for 5, 3 for 6 and above, 4 for none: the order of the rows.
  int priorityValue() const;
  const std::optional<CalendarDate>& dateDue() const;
  bool hasDueDate() const { return dateDue().has_value(); }
  // The due date in the user's short date format, in the default time zone ("" without one).
  std::string dueDateText() const;

  // The rows' order: priority value, then due date (none after any date), then title.
  static bool before(const TodoRow& a, const TodoRow& b);

 private:
  std::shared_ptr<Todo> todo_;
};

}  // namespace tw
