#include "calendar/iCalTodo.h"

namespace tw {

void iCalTodo::addProperty(const std::string& line) {
  std::vector<std::string> fields = splitFields(line);
  if (fields.size() < 2) {
    iCalBase::addProperty(line);
    return;
  }
  const std::string name = fields.front();
  if (name == "COMPLETED" || name == "DUE") {
    // Without a ':' outside quotes the line has no value.
    const std::optional<std::size_t> parameters = parameterCount(line);
    // Returning here keeps any date read earlier and bypasses the base as well.
    if (!parameters) return;
    std::vector<std::string> rest(fields.begin() + 1, fields.end());
    (name == "DUE" ? dateDue_ : dateCompleted_) = getDateFrom(rest, *parameters);
  } else if (name == "PRIORITY") {
    priority_ = integerValue(fields[1]);
  } else {
    iCalBase::addProperty(line);
  }
}

std::shared_ptr<iCalBase> iCalTodo::copyAsRead(std::shared_ptr<CalendarColours> colours) const {
  // The copying constructor is protected, so std::make_shared could not reach it.
  return std::shared_ptr<iCalTodo>(new iCalTodo(*this, std::move(colours)));
}

}  // namespace tw
