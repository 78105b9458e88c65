// Todo: a todo of a calendar file, with its completion, due date and priority.
#pragma once

#include "calendar/Component.h"

namespace tw {

class Todo : public Component {
 public:
  Todo() = default;
  explicit Todo(std::shared_ptr<CalendarColours> colours) : Component(std::move(colours)) {}

  // COMPLETED, DUE and PRIORITY (the first field compared whole); everything else as the base.
  void addProperty(const std::string& line) override;
  std::shared_ptr<Component> copyAsRead(std::shared_ptr<CalendarColours> colours) const override;

  const std::optional<CalendarDate>& dateCompleted() const { return dateCompleted_; }
  const std::optional<CalendarDate>& dateDue() const { return dateDue_; }
  std::int32_t priority() const { return priority_; }

  // Adds the todo to the list when it is to be shown (calendar/TodoQueries.cpp).
  void getTodosCalendarInto(TodoList& into) override;
  // The same against a due-date limit worked out once for the whole list (none: no limit).
  void getTodosCalendarInto(TodoList& into, const std::optional<CalendarDate>& limit);

 protected:
  Todo(const Todo& read, std::shared_ptr<CalendarColours> colours)
      : Component(read, std::move(colours)),
        dateCompleted_(read.dateCompleted_),
        dateDue_(read.dateDue_),
        priority_(read.priority_) {}

  std::optional<CalendarDate> dateCompleted_;
  std::optional<CalendarDate> dateDue_;
  std::int32_t priority_ = 0;
};

}  // namespace tw
