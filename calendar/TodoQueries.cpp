// The todo query's rule: which todos the todo list shows.
#include "base/DefaultsStore.h"
#include "calendar/CalendarStore.h"
#include "calendar/Todo.h"
#include "preferences/Preferences.h"

namespace tw {

void Todo::getTodosCalendarInto(TodoList& into) {
  getTodosCalendarInto(into, CalendarStore::todoLimit(DefaultsStore::Global(),
                                                      Preferences::Global().lookaheadSeconds()));
}

void Todo::getTodosCalendarInto(TodoList& into, const std::optional<CalendarDate>& limit) {
  if (dateCompleted_) return;
  // The list shares the todo with the store; a todo that nothing shares cannot be listed.
  auto self = std::static_pointer_cast<Todo>(weak_from_this().lock());
  if (!self) return;
  // Overdue todos are always listed; one due exactly at the limit is not.
  if (!dateDue_ || !limit || limit->isLaterThan(*dateDue_)) into.push_back(std::move(self));
}

}  // namespace tw
