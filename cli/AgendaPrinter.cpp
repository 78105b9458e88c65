#include "cli/AgendaPrinter.h"

#include <algorithm>

#include "base/DateFormatter.h"
#include "base/UserFormats.h"
#include "base/WorkerPool.h"
#include "calendar/CalendarColours.h"
#include "calendar/Event.h"
#include "calendar/Occurrence.h"
#include "calendar/Todo.h"
#include "cli/HumanText.h"
#include "cli/JsonArrayWriter.h"
#include "cli/JsonText.h"

namespace tw {

namespace {

using Value = JsonText::Value;

// The indent of -1 keeps the array on one line, so the added line end closes one whole listing.
std::string finish(const Value& array, AgendaPrinter::Form form) {
  return JsonText::dump(array, form == AgendaPrinter::Form::Json ? 2 : -1) + "\n";
}

// The calendar's key, or null when the component has no calendar (or the calendar no key).
Value calendarKey(const Component* component) {
  if (!component || !component->calendarColours() || component->calendarColours()->key().empty())
    return nullptr;
  return component->calendarColours()->key();
}

// Null both for a missing component and for one without a uid.
Value uidOf(const Component* component) {
  return component ? JsonText::textOrNull(component->uid() ? &*component->uid() : nullptr)
                   : Value(nullptr);
}

// The zone changes only how the moment is written, not which moment it is.
std::string localIso(const CalendarDate& date) {
  return date.inZone(TimeZone::defaultZone()).iso8601();
}

// Rows one job of the JSON form writes, and jobs per thread (a thread pays for itself from about
// a thousand rows on).
constexpr std::size_t kRowsPerSlice = 512;
constexpr std::size_t kSlicesPerThread = 2;

}  // namespace

// The callback always answers true, so the listing is never cut short here.
std::string AgendaPrinter::rows(const std::vector<Row>& rows, Form form) {
  std::string text;
  writeRows(rows, form, [&text](std::string_view piece) {
    text += piece;
    return true;
  });
  return text;
}

// Answers false as soon as write does, and hands out nothing after that. The callback is called
// from the calling thread alone, never from the pool's jobs, so it needs no locking.
bool AgendaPrinter::writeRows(const std::vector<Row>& rows, Form form,
                              const std::function<bool(std::string_view)>& write) {
  if (form == Form::Human) {
    // The cells are views into the strings of rows, so the table is built without a copy of each
    // cell.
    const std::string table =
        HumanText::table(rows.size(), 3, [&rows](std::size_t row, std::size_t column) {
          const Row& shown = rows[row];
          return std::string_view(column == 0   ? shown.timeLeft
                                  : column == 1 ? shown.date
                                                : shown.title);
        });
    return write(table);
  }
  // Written straight into the text (a store's week can be tens of thousands of rows), exactly as
  // the values of rowObject would be, in slices side by side handed out in order: a round of
  // slices at a time, so that only a round is held.
  const int indent = form == Form::Json ? 2 : -1;
  // On one thread too, so that the listing is never held whole.
  const WorkerPool pool;
  const std::size_t rowsPerSlice = kRowsPerSlice;
  // Rounded up, so that a last partial slice counts: 1000 rows give (1000 + 511) / 512 = 2 slices,
  // of 512 and 488 rows.
  const std::size_t sliceCount = rows.empty() ? 0 : (rows.size() + rowsPerSlice - 1) / rowsPerSlice;
  // With 4 threads a round is 4 * 2 * 2 = 16 slices, at most 8192 rows held as text at once.
  const std::size_t slicesPerRound =
      std::max<std::size_t>(1, pool.threads() * kSlicesPerThread * 2);
  std::vector<std::string> slices;
  for (std::size_t round = 0; round < sliceCount; round += slicesPerRound) {
    const std::size_t inRound = std::min(slicesPerRound, sliceCount - round);
    // Sized before the jobs start and left alone while they run; each job writes only its own
    // element, so the jobs share no text.
    slices.assign(inRound, std::string());
    pool.forEach(
        inRound,
        [&](std::size_t job) {
          // The slice's place in the whole listing: with 16 slices a round, job 3 of the second
          // round is slice 19 and starts at row 9728.
          const std::size_t index = round + job;
          const std::size_t first = index * rowsPerSlice;
          const std::size_t last = std::min(rows.size(), first + rowsPerSlice);
          std::string& text = slices[job];
          text.reserve((last - first) * 320);
          // The last argument is true when rows come before this slice, so that the slices joined
          // together read as one array.
          JsonArrayWriter writer(text, indent, index > 0);
          std::string start, end;
          for (std::size_t i = first; i < last; ++i) {
            const Row& row = rows[i];
            // Start, end and allDay come from the occurrence, uid and calendar from its component;
            // either may be missing, and its members are then null, or false for allDay.
            const Component* event = row.event ? row.event->icalEvent().get() : nullptr;
            writer.beginObject();
            writer.member("timeLeft", &row.timeLeft);
            writer.member("date", &row.date);
            writer.member("title", &row.title);
            if (row.event) {
              start = localIso(row.event->getStart());
              end = localIso(row.event->getEnd());
            }
            writer.member("start", row.event ? &start : nullptr);
            writer.member("end", row.event ? &end : nullptr);
            writer.member("allDay", row.event && row.event->isAllDay());
            writer.member("uid", event && event->uid() ? &*event->uid() : nullptr);
            // The same condition as in calendarKey; the two must change together.
            const bool keyed =
                event && event->calendarColours() && !event->calendarColours()->key().empty();
            writer.member("calendar", keyed ? &event->calendarColours()->key() : nullptr);
            writer.endObject();
          }
        },
        kSlicesPerThread);
    // In order of index, whichever job finished first.
    for (std::string& slice : slices) {
      if (!write(slice)) return false;
      // Swapping with a temporary gives the memory back as soon as the slice is written, where
      // clear() could keep it.
      std::string().swap(slice);
    }
  }
  // Without rows the loop above writes nothing, and this piece is the whole output.
  std::string end;
  JsonArrayWriter(end, indent, !rows.empty()).finish();
  end += '\n';
  return write(end);
}

// One row as a JSON value. The names, order and null cases of its members must stay the same as
// those writeRows writes directly.
JsonText::Value AgendaPrinter::rowObject(const Row& row) {
  Value item = Value::object();
  item.get_ref<Value::object_t&>().reserve(9);  // the members below
  item["timeLeft"] = row.timeLeft;
  item["date"] = row.date;
  item["title"] = row.title;
  const Component* event = row.event ? row.event->icalEvent().get() : nullptr;
  item["start"] = row.event ? Value(localIso(row.event->getStart())) : Value(nullptr);
  item["end"] = row.event ? Value(localIso(row.event->getEnd())) : Value(nullptr);
  item["allDay"] = row.event && row.event->isAllDay();
  item["uid"] = uidOf(event);
  item["calendar"] = calendarKey(event);
  return item;
}

// An occurrence that starts exactly at now is already left out. Null entries go in the same pass,
// which lets the sort dereference freely; occurrences with the same start keep their incoming
// order.
std::vector<AgendaPrinter::Row> AgendaPrinter::specialRows(const OccurrenceList& events,
                                                           double now) {
  OccurrenceList upcoming;
  for (const auto& event : events)
    if (event && event->getStart().instant() > now) upcoming.push_back(event);
  std::stable_sort(upcoming.begin(), upcoming.end(), [](const auto& a, const auto& b) {
    return a->getStart().instant() < b->getStart().instant();
  });
  std::vector<Row> rows;
  rows.reserve(upcoming.size());
  for (const auto& event : upcoming)
    // An all-day occurrence counts days, as its cell and the list do.
    rows.push_back({event,
                    event->isAllDay()
                        ? event->timeIntervalToString()
                        : event->timeIntervalToRelativeString(event->getStart().instant() - now),
                    event->makeDateTimeText(), event->summary()});
  return rows;
}

// In iCalendar 1 is the highest priority, 9 the lowest and 0 means none. The bands are 1 to 4, 5,
// and 6 upwards, so 3 gives "1" and 7 gives "3".
std::string AgendaPrinter::priorityString(int priority) {
  if (priority <= 0) return "-";
  if (priority <= 4) return "1";
  if (priority == 5) return "2";
  return "3";
}

// The bands of priorityString as sort keys, except that no priority becomes 4 and so sorts last. A
// change to the bands belongs in both.
int AgendaPrinter::priorityValue(int priority) {
  if (priority <= 0) return 4;
  if (priority <= 4) return 1;
  if (priority == 5) return 2;
  return 3;
}

TodoList AgendaPrinter::sortedTodos(TodoList todos) {
  std::erase(todos, nullptr);
  std::stable_sort(todos.begin(), todos.end(), [](const auto& a, const auto& b) {
    int aValue = priorityValue(a->priority()), bValue = priorityValue(b->priority());
    if (aValue != bValue) return aValue < bValue;
    const auto& aDue = a->dateDue();
    const auto& bDue = b->dateDue();
    if (aDue.has_value() != bDue.has_value()) return aDue.has_value();
    // Past the line above, either both have a due date or neither has, so testing one is enough.
    if (aDue && aDue->instant() != bDue->instant()) return aDue->instant() < bDue->instant();
    return a->title() < b->title();
  });
  return todos;
}

// The entries must not be null, which sortedTodos ensures.
std::string AgendaPrinter::todos(const TodoList& todos, Form form) {
  if (form == Form::Human) {
    std::string shortDate = UserFormats::shortDateFormat();
    std::vector<std::vector<std::string>> table;
    for (const auto& todo : todos) {
      std::string due;
      if (todo->dateDue())
        due = formatCalendarDate(todo->dateDue()->inZone(TimeZone::defaultZone()), shortDate);
      table.push_back({priorityString(todo->priority()), due, todo->title()});
    }
    return HumanText::table(table);
  }
  Value array = Value::array();
  for (const auto& todo : todos) {
    Value item = Value::object();
    item["title"] = todo->title();
    // The raw number stands beside its band: priority 7 is written as 7 here and as "3" in
    // priorityString.
    item["priority"] = todo->priority();
    item["priorityString"] = priorityString(todo->priority());
    item["due"] = todo->dateDue() ? Value(localIso(*todo->dateDue())) : Value(nullptr);
    item["uid"] = uidOf(todo.get());
    item["calendar"] = calendarKey(todo.get());
    array.push_back(std::move(item));
  }
  return finish(array, form);
}

std::string AgendaPrinter::calendars(const std::vector<std::unique_ptr<Calendar>>& calendars,
                                     Form form) {
  if (form == Form::Human) {
    // No calendars print nothing at all, not a heading alone.
    if (calendars.empty()) return {};
    std::vector<std::vector<std::string>> table = {{"Key", "Title", "Included", "Events"}};
    for (const auto& calendar : calendars) {
      std::size_t events = 0;
      for (const auto& component : calendar->objects())
        if (dynamic_cast<const Event*>(component.get())) ++events;
      table.push_back({calendar->key(), calendar->description(),
                       calendar->selected() ? "yes" : "no",
                       std::to_string(events) + (calendar->partlyRead() ? ", partly read" : "")});
    }
    return HumanText::table(table, {3});
  }
  // Stands in for a calendar without colours, so that the colour members below need no null case.
  static const CalendarColours noTheme;
  Value array = Value::array();
  for (const auto& calendar : calendars) {
    const CalendarColours& colours =
        calendar->calendarColours() ? *calendar->calendarColours() : noTheme;
    Value item = Value::object();
    item["key"] = calendar->key();
    item["title"] = calendar->description();
    // "checked" and "selected" come from two different calls and can differ; the table's Included
    // column shows the second.
    item["checked"] = calendar->selectediniCal();
    item["selected"] = calendar->selected();
    item["components"] = calendar->objects().size();
    // Some of its files or folders could not be read (the log names them).
    item["partlyRead"] = calendar->partlyRead();
    // Null when the calendar has no colour text, although the theme colours below are still
    // written.
    item["colour"] =
        calendar->colourText().empty() ? Value(nullptr) : Value(calendar->colourText());
    item["summaryTextColour"] = colours.summaryTextColour().hexRGB();
    item["borderColour"] = colours.borderColour().hexRGB();
    item["gradientStart"] = colours.gradientStart().hexRGB();
    item["gradientEnd"] = colours.gradientEnd().hexRGB();
    item["backgroundColor"] = colours.backgroundColor().hexRGB();
    array.push_back(std::move(item));
  }
  return finish(array, form);
}

}  // namespace tw
