// The iCalendar reader of iCalParser: one calendar file into its events and todos.
#include <cstdint>

#include "calendar/iCalAlarm.h"
#include "calendar/iCalEvent.h"
#include "calendar/iCalParser.h"
#include "calendar/iCalTodo.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"

namespace tw {
namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text) {
  // The bytes are read as unsigned, because a plain char may be signed and the range and mask
  // tests below would then fail for bytes from 0x80 up.
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t size = text.size();
  for (std::size_t i = 0; i < size;) {
    unsigned char c = bytes[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    std::uint32_t minimum;
    std::uint32_t code;
    if ((c & 0xE0) == 0xC0) {
      length = 2, minimum = 0x80, code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3, minimum = 0x800, code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4, minimum = 0x10000, code = c & 0x07;
    } else {
      // Reached by a continuation byte (0x80 to 0xBF) standing where a character should begin, and
      // by 0xF8 and above.
      return false;
    }
    // i is below size here, so the subtraction cannot wrap; a sequence cut off by the end of the
    // text is refused before its bytes are read.
    if (size - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      unsigned char next = bytes[i + k];
      if ((next & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends as
      // 0x20AC.
      code = (code << 6) | (next & 0x3F);
    }
    // The minimum catches overlong forms: C0 80 decodes to 0, below 0x80. The upper bound also
    // catches the lead bytes F5 to F7, which the mask for four bytes lets through.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

// The text-level unfolding: CR LF becomes LF, an LF directly followed by a space goes together
// with that space, and the text is split at every LF; one empty last line (the text's final line
// end) is dropped.
std::vector<std::string> unfoldAndSplit(std::string_view text) {
  std::vector<std::string> lines;
  std::string current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool lineEnd = false;
    std::size_t endLength = 0;
    if (c == '\n') {
      lineEnd = true, endLength = 1;
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      // A CR without an LF after it is no line end and stays in the line as content.
      lineEnd = true, endLength = 2;
    }
    if (!lineEnd) {
      current.push_back(c);
      continue;
    }
    std::size_t after = i + endLength;
    if (after < text.size() && text[after] == ' ') {
      i = after;  // the line end and the one space vanish; the loop steps past the space
      continue;
    }
    lines.push_back(std::move(current));
    current.clear();
    // The loop's own increment then lands on the first character of the next line.
    i = after - 1;
  }
  // The last line has no line end to push it. "a\nb\n" gives a, b and an empty line, which is
  // dropped; "a\n\n" keeps one empty line after a.
  lines.push_back(std::move(current));
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

enum Marker {
  kContent = 0,
  kBeginAlarm = 1,
  kEndAlarm = 2,
  kBeginEvent = 3,
  kEndEvent = 4,
  kBeginTodo = 5,
  kEndTodo = 6,
};

// The match is exact, so a marker in lower case or with a trailing blank counts as content.
Marker markerOf(const std::string& line) {
  // The shortest marker, END:VTODO, has 9 characters and the longest, BEGIN:VALARM, has 12; other
  // lengths skip the comparisons.
  if (line.size() < 9 || line.size() > 12) return kContent;
  if (line == "BEGIN:VALARM") return kBeginAlarm;
  if (line == "END:VALARM") return kEndAlarm;
  if (line == "BEGIN:VEVENT") return kBeginEvent;
  if (line == "END:VEVENT") return kEndEvent;
  if (line == "BEGIN:VTODO") return kBeginTodo;
  if (line == "END:VTODO") return kEndTodo;
  return kContent;
}

// The alarm states come in two kinds so that END:VALARM can return to the component the alarm was
// opened in.
enum State {
  kOutside = 0,
  kInEvent = 1,
  kInTodo = 2,
  kInTodoAlarm = 3,
  kInEventAlarm = 4,
};

}  // namespace

std::optional<ComponentList> iCalParser::scanDocument(const std::string& path, Calendar& calendar) {
  // Only regular files: a FIFO or a device would block the reader or never end.
  if (FileSystem::info(path).type != FileInfo::Type::Regular) return std::nullopt;
  std::optional<std::string> bytes = FileSystem::readFile(path);
  if (!bytes) return std::nullopt;
  return scanText(*bytes, calendar);
}

// No value means that the text was refused; a valid text without components gives an empty list
// instead.
std::optional<ComponentList> iCalParser::scanText(std::string_view text, Calendar& calendar) {
  if (text.empty() || !isValidUtf8(text)) return std::nullopt;
  // A byte-order mark is not part of the text.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    text.remove_prefix(kByteOrderMark.size());
  return parseLines(unfoldAndSplit(text), calendar);
}

// Joins in place: {"A:1", " 2", "", "B:3"} becomes {"A:12", "B:3"}. The first line is kept
// whatever it holds, since nothing precedes it to join to.
void iCalParser::unfold(std::vector<std::string>& lines) {
  if (lines.empty()) return;
  std::size_t kept = 1;  // lines[0 .. kept) are the joined lines so far
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string& line = lines[i];
    // Dropped without touching kept, so a continuation after an empty line still joins the last
    // kept line.
    if (line.empty()) continue;
    if (line.front() == ' ') {
      lines[kept - 1].append(line, 1, std::string::npos);
      continue;
    }
    // kept never exceeds i, so no unread line is overwritten; the test avoids moving a string onto
    // itself.
    if (kept != i) lines[kept] = std::move(line);
    ++kept;
  }
  lines.resize(kept);
}

// A state machine over the markers. Components and alarms are created at their first content line,
// so a BEGIN directly followed by its END adds nothing to the result.
ComponentList iCalParser::parseLines(const std::vector<std::string>& lines, Calendar& calendar) {
  ComponentList result;
  State state = kOutside;
  std::shared_ptr<iCalBase> component;
  std::shared_ptr<iCalAlarm> alarm;

  // Ends the component, if one was created, and goes back to kOutside whichever marker caused it.
  auto close = [&] {
    if (component) result.push_back(std::move(component));
    component.reset();
    state = kOutside;
  };
  // Clearing alarm makes the next content line in an alarm start a new one.
  auto handOverAlarm = [&] {
    if (alarm && component) component->addAlarm(alarm);
    alarm.reset();
  };

  for (const std::string& line : lines) {
    Marker marker = markerOf(line);
    switch (state) {
      // Content lines here, such as BEGIN:VCALENDAR and the calendar's own properties, are
      // skipped.
      case kOutside:
        if (marker == kBeginAlarm)
          NSLog("Have found BEGIN:VALARM without enclosing component.");
        else if (marker == kBeginEvent)
          state = kInEvent;
        else if (marker == kBeginTodo)
          state = kInTodo;
        break;

      case kInEvent:
        switch (marker) {
          case kContent:
            if (!component) component = std::make_shared<iCalEvent>(calendar.calendarColours());
            component->addProperty(line);
            break;
          case kBeginAlarm:
            state = kInEventAlarm;
            break;
          case kEndAlarm:
            break;
          case kBeginEvent:
            NSLog("Have a BEGIN:VEVENT while reading an event.");
            close();
            break;
          case kEndEvent:
            close();
            break;
          case kBeginTodo:
            NSLog("Have a BEGIN:VTODO while reading an event.");
            close();
            break;
          case kEndTodo:
            NSLog("Have an END:VTODO while reading an event.");
            close();
            break;
        }
        break;

      case kInTodo:
        switch (marker) {
          case kContent:
            if (!component) component = std::make_shared<iCalTodo>(calendar.calendarColours());
            component->addProperty(line);
            break;
          case kBeginAlarm:
            state = kInTodoAlarm;
            break;
          case kEndAlarm:
            break;
          case kBeginEvent:
            NSLog("Have a BEGIN:VEVENT while reading a todo.");
            close();
            break;
          case kEndEvent:
            NSLog("Have an END:VEVENT while reading a todo.");
            close();
            break;
          case kBeginTodo:
            NSLog("Have a BEGIN:VTODO while reading a todo.");
            close();
            break;
          case kEndTodo:
            close();
            break;
        }
        break;

      case kInTodoAlarm:
      case kInEventAlarm:
        switch (marker) {
          case kContent:
            if (!alarm) alarm = std::make_shared<iCalAlarm>();
            alarm->addProperty(line);
            break;
          // Ends the alarm being read and stays in the alarm state, so the lines that follow go to
          // a new alarm.
          case kBeginAlarm:
            handOverAlarm();
            break;
          case kEndAlarm:
            handOverAlarm();
            state = state == kInTodoAlarm ? kInTodo : kInEvent;
            break;
          default:
            handOverAlarm();
            close();
            break;
        }
        break;
    }
  }
  // A component or alarm still open at the end of the file is dropped.
  return result;
}

}  // namespace tw
