/*
 * Turns a double click on a timeline item into a request and carries it out. doubleClickRequest
 * chooses between a person, for birthdays made from address book cards, and a script that shows
 * the item in iCal; doDoubleClick hands the result to the runner. The scripts come from two fixed
 * formats whose placeholders are filled in order, with stored texts escaped first so that they
 * cannot end their string literal. An item with neither uid nor calendar key gives an empty
 * request, and nothing happens.
 */
#include "panels/ShowItemScript.h"

#include "base/DateFormatter.h"
#include "calendar/AddressBook.h"
#include "calendar/BirthdayEvent.h"
#include "calendar/BirthdaysCalendar.h"
#include "calendar/CalendarColours.h"
#include "calendar/Event.h"
#include "panels/TimelineItem.h"
#include "services/ScriptRunner.h"
#include "ui/FullScreenViewState.h"

namespace tw {

// The calendar is looked up by key first and, if that raises an error, by uid with the same value.
// The first and third values must arrive with their quotes, since the format has none around them.
const std::string& ShowItemScript::scriptTextFormat() {
  static const std::string format =
      "tell application \"iCal\"\n"
      "activate\n"
      "set theCalendarKey to %@\n"
      "try\n"
      "set theCalendar to first calendar whose key is theCalendarKey\n"
      "on error\n"
      "set theCalendar to first calendar whose uid is theCalendarKey\n"
      "end try\n"
      "show (first %@ of theCalendar whose uid is %@)\n"
      "end tell";
  return format;
}

// Here the quotes belong to the format, so the date goes in escaped but without quotes of its own.
const std::string& ShowItemScript::scriptTextFormatForRecurringEvents() {
  static const std::string format =
      "tell application \"iCal\"\n"
      "activate\n"
      "view calendar at date \"%@ 12:00 PM\"\n"
      "end tell";
  return format;
}

std::string ShowItemScript::escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // The backslash needs this as much as the quote: a text ending in a bare backslash would
    // otherwise swallow the literal's closing quote.
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

std::string ShowItemScript::stringLiteral(std::string_view text) {
  return "\"" + escaped(text) + "\"";
}

// The search goes on in the format and not in the output, so a value that itself holds a
// placeholder stays as it is: "%@-%@" with "%@" and "b" gives "%@-b". Surplus values are dropped,
// and placeholders beyond the last value are left standing.
std::string ShowItemScript::fill(std::string_view format,
                                 std::initializer_list<std::string_view> values) {
  std::string out;
  auto value = values.begin();
  std::size_t from = 0;
  while (value != values.end()) {
    std::size_t at = format.find("%@", from);
    if (at == std::string_view::npos) break;
    out.append(format.substr(from, at - from));
    out.append(*value++);
    from = at + 2;
  }
  out.append(format.substr(from));
  return out;
}

std::string ShowItemScript::itemScript(std::string_view calendarKey, std::string_view item,
                                       std::string_view uid) {
  // The kind is a word of the script's own (an element list's name), not a literal.
  return fill(scriptTextFormat(), {stringLiteral(calendarKey), item, stringLiteral(uid)});
}

std::string ShowItemScript::recurringEventScript(std::string_view dateText) {
  return fill(scriptTextFormatForRecurringEvents(), {escaped(dateText)});
}

const std::string& TimelineItem::scriptTextFormat() const {
  return ShowItemScript::scriptTextFormat();
}

const std::string& TimelineItem::scriptTextFormatForRecurringEvents() const {
  return ShowItemScript::scriptTextFormatForRecurringEvents();
}

DoubleClickRequest TimelineItem::doubleClickRequest(const AddressBook* addressBook) const {
  static constexpr std::string_view kAddressBookScheme = "addressbook://";
  DoubleClickRequest request;
  std::shared_ptr<CalendarColours> colours = calendarColours();
  const std::string key = colours ? colours->key() : std::string();
  const std::string itemUid = uid();
  if (itemUid.empty() && key.empty()) return request;  // a panel without a selected row

  // Only the birthdays made from the address book's cards are persons; a calendar's event is
  // an event whatever its uid says.
  std::shared_ptr<Event> event = icalEvent();
  if (std::dynamic_pointer_cast<BirthdayEvent>(event)) {
    PersonRequest& person = request.person.emplace();
    // rfind from position 0 can match just at the start, so the scheme is cut off as a prefix; a
    // uid that holds it further on stays whole.
    person.uid = itemUid.rfind(kAddressBookScheme, 0) == 0
                     ? itemUid.substr(kAddressBookScheme.size())
                     : itemUid;
    if (addressBook) {
      // Without a matching card the request still goes out with the uid, and file and name keep
      // their initial values.
      if (const AddressBookPerson* card = addressBook->personWithUid(person.uid)) {
        person.file = card->file;
        person.name = BirthdaysCalendar::displayName(*card, addressBook->defaultNameOrdering());
      }
    }
    return request;
  }

  ScriptRequest& script = request.item.emplace();
  script.calendarKey = key;
  script.uid = itemUid;
  script.file = file();
  const std::string item = scriptTextItem();
  script.kind = item == "todos" ? "todo" : "event";
  std::optional<CalendarDate> start = occurrenceStart();
  // A recurring event is shown by its day, because the item script has no place for a date to tell
  // occurrences apart. If the start is unknown, the item script is used after all.
  if (event && event->recurs() && start) {
    script.scriptText = ShowItemScript::recurringEventScript(formatCalendarDate(*start, "%x"));
    script.date = start->iso8601();
  } else {
    script.scriptText = ShowItemScript::itemScript(key, item, itemUid);
  }
  return request;
}

void TimelineItem::doDoubleClick(const DoubleClickServices& services) const {
  DoubleClickRequest request = doubleClickRequest(services.addressBook);
  if (request.person) {
    // The full-screen view stays.
    if (services.runner) services.runner->showPerson(*request.person);
    return;
  }
  if (!request.item) return;
  if (services.runner) services.runner->runScript(*request.item);
  // Reached even without a runner, so the full-screen view closes either way; the caller's own
  // callback takes precedence over the shared state.
  if (services.closeFullScreenView)
    services.closeFullScreenView();
  else
    FullScreenViewState::Global().closeFullScreenView();
}

}  // namespace tw
