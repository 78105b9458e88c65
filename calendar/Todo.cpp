#include "calendar/Todo.h"

namespace tw {

void Todo::addProperty(const std::string& line) {
  std::vector<std::string> fields = splitFields(line);
  if (fields.size() < 2) {
    Component::addProperty(line);
    return;
  }
  const std::string name = fields.front();
  if (name == "COMPLETED" || name == "DUE") {
    // Without a ':' outside quotes the line has no value.
    const std::optional<std::size_t> parameters = parameterCount(line);
    // The date read earlier, if any, stays.
    if (!parameters) return;
    std::vector<std::string> rest(fields.begin() + 1, fields.end());
    (name == "DUE" ? dateDue_ : dateCompleted_) = getDateFrom(rest, *parameters);
  } else if (name == "PRIORITY") {
    priority_ = integerValue(fields[1]);
  } else {
    Component::addProperty(line);
  }
}

// The copying constructor is protected, so std::make_shared could not call it; the copy keeps the
// dates and priority but takes the given colours.
std::shared_ptr<Component> Todo::copyAsRead(std::shared_ptr<CalendarColours> colours) const {
  return std::shared_ptr<Todo>(new Todo(*this, std::move(colours)));
}

}  // namespace tw
