// AgendaPrinter: what the list view and the panels show, in the command line's human and JSON
// forms.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/Calendar.h"
#include "calendar/CalendarStore.h"
#include "cli/JsonText.h"
#include "model/ListViewController.h"

namespace tw {

class Todo;

// Every form ends in a line feed, except an empty human listing, which is "". Times are shown
// in the local zone; texts are ordered by byte order of UTF-8.
struct AgendaPrinter {
  enum class Form { Human, Json, JsonLine };

  using Row = ListViewController::Row;

  // "timeLeft", "date" and "title" of each row; in JSON also "start", "end", "allDay", "uid" and
  // "calendar".
  static std::string rows(const std::vector<Row>& rows, Form form);
  // The same text handed to write piece by piece, in order, each piece let go once written, so
  // that a long listing is never held whole; stops at the first piece write refuses (answers
  // false then).
  static bool writeRows(const std::vector<Row>& rows, Form form,
                        const std::function<bool(std::string_view)>& write);
  // One row of the JSON form.
  static JsonText::Value rowObject(const Row& row);

  // The special events the panel lists: those starting strictly after now, by start (equal
  // starts keep the query's order), with the time-to-go text for the seconds to the start.
  static std::vector<Row> specialRows(const OccurrenceList& events, double now);

  // The todo panel's order: priority value (1 to 4), then due date (none last), then title.
  static TodoList sortedTodos(TodoList todos);
  static std::string todos(const TodoList& todos, Form form);
  // The priority as the todo panel shows it and sorts it.
  static std::string priorityString(int priority);
  static int priorityValue(int priority);

  static std::string calendars(const std::vector<std::unique_ptr<Calendar>>& calendars, Form form);
};

}  // namespace tw
