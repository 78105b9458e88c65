/*
 * Builds the AppleScript texts that show a calendar item and decides what a double click on a cell
 * does. doDoubleClick asks the cell for its calendar, uid, kind and occurrence, then sends the
 * runner either a person or a script. Texts from the store pass through escaped or stringLiteral
 * before fill puts them into a format, so a quote inside them cannot end the literal early.
 */
#include "swatches/BaseCellScript.h"

#include "calendar/BirthdaysCalendar.h"
#include "calendar/CalendarColours.h"
#include "calendar/iCalEvent.h"
#include "platform/AddressBook.h"
#include "platform/DateFormatter.h"
#include "platform/ExposeMode.h"
#include "platform/ScriptRunner.h"
#include "swatches/BaseCell.h"

namespace tw {

const std::string& BaseCellScript::scriptTextFormat() {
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

const std::string& BaseCellScript::scriptTextFormatForRecurringEvents() {
  static const std::string format =
      "tell application \"iCal\"\n"
      "activate\n"
      "view calendar at date \"%@ 12:00 PM\"\n"
      "end tell";
  return format;
}

std::string BaseCellScript::escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Works byte by byte: in UTF-8 the bytes of longer characters never equal these two, so other
    // text passes through unchanged.
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

std::string BaseCellScript::stringLiteral(std::string_view text) {
  return "\"" + escaped(text) + "\"";
}

// The search moves along the format and not the output, so with "a %@ b %@" the values "%@" and
// "x" give "a %@ b x". Placeholders beyond the last value stay as they are, and spare values are
// dropped.
std::string BaseCellScript::fill(std::string_view format,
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

std::string BaseCellScript::itemScript(std::string_view calendarKey, std::string_view item,
                                       std::string_view uid) {
  // The kind is a word of the script's own (an element list's name), not a literal.
  return fill(scriptTextFormat(), {stringLiteral(calendarKey), item, stringLiteral(uid)});
}

std::string BaseCellScript::recurringEventScript(std::string_view dateText) {
  // The format already has the quotes around the date, so only the escaping is added;
  // stringLiteral would double them.
  return fill(scriptTextFormatForRecurringEvents(), {escaped(dateText)});
}

const std::string& BaseCell::scriptTextFormat() const {
  return BaseCellScript::scriptTextFormat();
}

const std::string& BaseCell::scriptTextFormatForRecurringEvents() const {
  return BaseCellScript::scriptTextFormatForRecurringEvents();
}

void BaseCell::doDoubleClick(const DoubleClickServices& services) const {
  static constexpr std::string_view kAddressBookScheme = "addressbook://";
  std::shared_ptr<CalendarColours> colours = calendarColours();
  const std::string key = colours ? colours->key() : std::string();
  const std::string itemUid = uid();
  // Either one alone is enough to go on; only when both are empty is there nothing to show.
  if (itemUid.empty() && key.empty()) return;  // a panel without a selected row

  if (itemUid.rfind(kAddressBookScheme, 0) == 0) {
    PersonRequest person;
    person.uid = itemUid.substr(kAddressBookScheme.size());
    if (services.addressBook) {
      if (const AddressBookPerson* card = services.addressBook->personWithUid(person.uid)) {
        person.file = card->file;
        person.name =
            BirthdaysCalendar::displayName(*card, services.addressBook->defaultNameOrdering());
      }
    }
    if (services.runner) services.runner->showPerson(person);
    return;
  }

  ScriptRequest request;
  request.calendarKey = key;
  request.uid = itemUid;
  const std::string item = scriptTextItem();
  request.kind = item == "todos" ? "todo" : "event";
  std::shared_ptr<iCalEvent> event = icalEvent();
  std::optional<CalendarDate> start = occurrenceStart();
  // The date script needs both a recurring event and a known start; a recurring event without a
  // start falls back to the item script.
  if (event && event->recurs() && start) {
    request.scriptText = BaseCellScript::recurringEventScript(formatCalendarDate(*start, "%x"));
    request.date = start->iso8601();
  } else {
    request.scriptText = BaseCellScript::itemScript(key, item, itemUid);
  }
  // The hot-key view is closed below even when there is no runner.
  if (services.runner) services.runner->runScript(request);
  if (services.closeHotkeyWindow)
    services.closeHotkeyWindow();
  else
    ExposeMode::Global().closeHotkeyWindow();
}

}  // namespace tw
