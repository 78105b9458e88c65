// The todo query's rule: which todos the todo list shows.
#include "calendar/iCalParser.h"
#include "calendar/iCalTodo.h"
#include "platform/DefaultsStore.h"
#include "preferences/Preferences.h"

namespace tw {

void iCalTodo::getTodosCalendarInto(TodoList& into) {
  getTodosCalendarInto(into, iCalParser::todoLimit(DefaultsStore::Global(),
                                                   Preferences::Global().lookaheadSeconds()));
}

void iCalTodo::getTodosCalendarInto(TodoList& into, const std::optional<CalendarDate>& limit) {
  if (dateCompleted_) return;
  // The list shares the todo with the store; a todo that nothing shares cannot be listed.
  auto self = std::static_pointer_cast<iCalTodo>(weak_from_this().lock());
  if (!self) return;
  // Overdue todos are always listed; one due exactly at the limit is not.
  if (!dateDue_ || !limit || limit->isLaterThan(*dateDue_)) into.push_back(std::move(self));
}

}  // namespace tw
