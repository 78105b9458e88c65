#include "panels/TodoRow.h"

#include "base/DateFormatter.h"
#include "base/UserFormats.h"
#include "calendar/Todo.h"

namespace tw {

TodoRow::TodoRow(std::shared_ptr<Todo> todo) : todo_(std::move(todo)) {}

std::string TodoRow::string() const {
  return todo_ ? todo_->title() : std::string();
}

std::shared_ptr<CalendarColours> TodoRow::calendarColours() const {
  return todo_ ? todo_->calendarColours() : nullptr;
}

std::string TodoRow::file() const {
  return todo_ ? todo_->file() : std::string();
}

std::string TodoRow::uid() const {
  return todo_ ? todo_->uidText() : std::string();
}

int TodoRow::priority() const {
  return todo_ ? todo_->priority() : 0;
}

std::string TodoRow::priorityString() const {
  static const char* const kDigits[] = {"1", "2", "3", "-"};
  // In range because priorityValue answers 1 to 4; a raw priority of 7 gives 3, hence "3".
  return kDigits[priorityValue() - 1];
}

int TodoRow::priorityValue() const {
  int p = priority();
  if (p <= 0) return 4;
  if (p <= 4) return 1;
  if (p == 5) return 2;
  return 3;
}

const std::optional<CalendarDate>& TodoRow::dateDue() const {
  // Static because the method returns a reference, which must stay valid after the call.
  static const std::optional<CalendarDate> none;
  return todo_ ? todo_->dateDue() : none;
}

std::string TodoRow::dueDateText() const {
  const auto& due = dateDue();
  if (!due) return {};
  return formatCalendarDate(due->inZone(TimeZone::defaultZone()), UserFormats::shortDateFormat());
}

bool TodoRow::before(const TodoRow& a, const TodoRow& b) {
  if (a.priorityValue() != b.priorityValue()) return a.priorityValue() < b.priorityValue();
  const auto& da = a.dateDue();
  const auto& db = b.dateDue();
  if (da && db) {
    // Instants are compared, so due dates in different zones sort by actual time; equal ones fall
    // through to the title.
    if (da->instant() != db->instant()) return da->instant() < db->instant();
  } else if (da || db) {
    return da.has_value();
  }
  return a.string() < b.string();
}

}  // namespace tw
