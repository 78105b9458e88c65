#include "swatches/TodoListItem.h"

#include "calendar/iCalTodo.h"
#include "platform/DateFormatter.h"
#include "platform/UserFormats.h"

namespace tw {

TodoListItem::TodoListItem(std::shared_ptr<iCalTodo> todo) : todo_(std::move(todo)) {}

std::string TodoListItem::string() const {
  return todo_ ? todo_->title() : std::string();
}

std::shared_ptr<CalendarColours> TodoListItem::calendarColours() const {
  return todo_ ? todo_->calendarColours() : nullptr;
}

std::string TodoListItem::uid() const {
  return todo_ ? todo_->uidText() : std::string();
}

int TodoListItem::priority() const {
  return todo_ ? todo_->priority() : 0;
}

std::string TodoListItem::priorityString() const {
  static const char* const kDigits[] = {"1", "2", "3", "-"};
  // priorityValue() stays within 1 to 4, which keeps the index within 0 to 3: priority 7 gives
  // value 3 and shows "3".
  return kDigits[priorityValue() - 1];
}

int TodoListItem::priorityValue() const {
  int p = priority();
  if (p <= 0) return 4;
  if (p <= 4) return 1;
  if (p == 5) return 2;
  return 3;
}

const std::optional<CalendarDate>& TodoListItem::dateDue() const {
  // Static because the method returns a reference, which must outlive the call.
  static const std::optional<CalendarDate> none;
  return todo_ ? todo_->dateDue() : none;
}

std::string TodoListItem::dueDateText() const {
  const auto& due = dateDue();
  if (!due) return {};
  return formatCalendarDate(due->inZone(TimeZone::defaultZone()), UserFormats::shortDateFormat());
}

bool TodoListItem::before(const TodoListItem& a, const TodoListItem& b) {
  if (a.priorityValue() != b.priorityValue()) return a.priorityValue() < b.priorityValue();
  const auto& da = a.dateDue();
  const auto& db = b.dateDue();
  if (da && db) {
    // Dates compare as instants, so the same moment in two time zones falls through to the title.
    if (da->instant() != db->instant()) return da->instant() < db->instant();
  } else if (da || db) {
    return da.has_value();
  }
  return a.string() < b.string();
}

}  // namespace tw
