// The iCalendar reader of CalendarStore: one calendar file into its events and todos.
#include <cstdint>
#include <cstring>

#include "base/FileSystem.h"
#include "base/Log.h"
#include "base/LogBuffer.h"
#include "base/LogCap.h"
#include "base/StringFormat.h"
#include "calendar/Alarm.h"
#include "calendar/AlarmTable.h"
#include "calendar/CalendarStore.h"
#include "calendar/Event.h"
#include "calendar/Todo.h"

namespace tw {
namespace {

// The length of the strict UTF-8 sequence at the start of bytes (no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0 when none starts there.
std::size_t utf8SequenceLength(const unsigned char* bytes, std::size_t size) {
  unsigned char c = bytes[0];
  if (c < 0x80) return 1;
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
    return 0;
  }
  if (size < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    unsigned char next = bytes[k];
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// The text with every byte that is no part of a UTF-8 sequence read as Windows-1252 (the
// encoding of most calendar files that are not UTF-8); the bytes of 0x80..0x9F that
// Windows-1252 leaves undefined stand for the control characters of the same number.
std::string windows1252AsUtf8(std::string_view text) {
  static constexpr char16_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0; i < text.size();) {
    if (std::size_t length = utf8SequenceLength(bytes + i, text.size() - i)) {
      out.append(text.substr(i, length));
      i += length;
      continue;
    }
    unsigned char c = bytes[i++];
    std::uint32_t code = c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c;
    if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | code >> 6));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | code >> 12));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return out;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t size = text.size();
  for (std::size_t i = 0; i < size;) {
    // Calendar files are mostly ASCII: step over it eight bytes at a time.
    while (size - i >= 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i, sizeof word);
      if ((word & 0x8080808080808080ull) != 0) break;
      i += 8;
    }
    if (i >= size) break;
    std::size_t length = utf8SequenceLength(bytes + i, size - i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// The text-level unfolding, one line at a time: CR LF counts as LF, an LF directly followed by
// a space goes together with that space, and the text is cut at every other LF; an empty last
// line (the text's final line end) is not handed out. Each line is built in one buffer that
// lives as long as the reader, so that reading a file allocates no line of its own.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

  // The next line in line, or false at the end of the text.
  bool next(std::string& line) {
    if (position_ >= text_.size()) return false;
    line.clear();
    for (;;) {
      const std::size_t lineEnd = text_.find('\n', position_);
      if (lineEnd == std::string_view::npos) {
        line.append(text_.substr(position_));
        position_ = text_.size();
        // Only an unfolded remainder reaches here; empty, it is the final line end's.
        return !line.empty();
      }
      std::size_t contentEnd = lineEnd;
      if (contentEnd > position_ && text_[contentEnd - 1] == '\r') --contentEnd;
      line.append(text_.substr(position_, contentEnd - position_));
      const std::size_t after = lineEnd + 1;
      if (after < text_.size() && text_[after] == ' ') {
        position_ = after + 1;  // folded: the line end and the one space vanish
        continue;
      }
      position_ = after;
      return true;
    }
  }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

enum Marker {
  kContent = 0,
  kBeginAlarm = 1,
  kEndAlarm = 2,
  kBeginEvent = 3,
  kEndEvent = 4,
  kBeginTodo = 5,
  kEndTodo = 6,
};

Marker markerOf(std::string_view line) {
  if (line.size() < 9 || line.size() > 12) return kContent;
  if (line == "BEGIN:VALARM") return kBeginAlarm;
  if (line == "END:VALARM") return kEndAlarm;
  if (line == "BEGIN:VEVENT") return kBeginEvent;
  if (line == "END:VEVENT") return kEndEvent;
  if (line == "BEGIN:VTODO") return kBeginTodo;
  if (line == "END:VTODO") return kEndTodo;
  return kContent;
}

enum State {
  kOutside = 0,
  kInEvent = 1,
  kInTodo = 2,
  kInTodoAlarm = 3,
  kInEventAlarm = 4,
};

// Builds the components of a file from its unfolded lines, one line at a time.
class ComponentReader {
 public:
  ComponentReader(Calendar& calendar, AlarmTable* alarms) : calendar_(calendar), alarms_(alarms) {}

  void read(const std::string& line) {
    Marker marker = markerOf(line);
    switch (state_) {
      case kOutside:
        if (marker == kBeginAlarm)
          NSLog("Have found BEGIN:VALARM without enclosing component.");
        else if (marker == kBeginEvent)
          state_ = kInEvent;
        else if (marker == kBeginTodo)
          state_ = kInTodo;
        break;

      case kInEvent:
        switch (marker) {
          case kContent:
            if (!component_) component_ = std::make_shared<Event>(calendar_.calendarColours());
            component_->addProperty(line);
            break;
          case kBeginAlarm:
            state_ = kInEventAlarm;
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
            if (!component_) component_ = std::make_shared<Todo>(calendar_.calendarColours());
            component_->addProperty(line);
            break;
          case kBeginAlarm:
            state_ = kInTodoAlarm;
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
            alarmLines_.push_back(line);
            break;
          case kBeginAlarm:
            handOverAlarm();
            break;
          case kEndAlarm:
            handOverAlarm();
            state_ = state_ == kInTodoAlarm ? kInTodo : kInEvent;
            break;
          default:
            handOverAlarm();
            close();
            break;
        }
        break;
    }
  }

  // The components read; a component or alarm still open at the end of the file is dropped.
  ComponentList finish() {
    if (endsBeforeStart_ > 0)
      NSLog(formatString(endsBeforeStart_ == 1
                             ? "The event '%@' ends before it starts (DTEND before DTSTART): "
                               "read as lasting no time"
                             : "The event '%@' and %d more of its file end before they start "
                               "(DTEND before DTSTART): read as lasting no time",
                         {firstEndingBeforeStart_, static_cast<long long>(endsBeforeStart_ - 1)}));
    return std::move(result_);
  }

 private:
  void close() {
    if (component_) {
      if ((state_ == kInEvent || state_ == kInEventAlarm) && component_->dropEndBeforeStart() &&
          endsBeforeStart_++ == 0)
        firstEndingBeforeStart_ = component_->title();
      result_.push_back(std::move(component_));
    }
    component_.reset();
    state_ = kOutside;
  }

  void handOverAlarm() {
    if (alarmLines_.empty()) return;
    std::shared_ptr<Alarm> alarm;
    std::string text;
    if (alarms_ && component_) {
      for (const std::string& line : alarmLines_) (text += line) += '\n';
      alarm = alarms_->find(text);
      if (!alarm) {
        // Kept for the next alarm of the same lines only when reading it said nothing: one that
        // logs is read again as it comes, each time, with its lines.
        LogBuffer quiet;
        {
          LogCap counted;
          alarm = readAlarm();
        }
        alarm = quiet.lines().empty() ? alarms_->keep(text, std::move(alarm)) : nullptr;
      }
    }
    if (!alarm) alarm = readAlarm();
    if (component_) component_->addAlarm(std::move(alarm));
    alarmLines_.clear();
  }

  std::shared_ptr<Alarm> readAlarm() const {
    auto alarm = std::make_shared<Alarm>();
    for (const std::string& line : alarmLines_) alarm->addProperty(line);
    return alarm;
  }

  Calendar& calendar_;
  ComponentList result_;
  State state_ = kOutside;
  std::shared_ptr<Component> component_;
  AlarmTable* alarms_;
  std::vector<std::string> alarmLines_;  // the content lines of the alarm being read
  // Events that end before they start, said in one line for the file.
  int endsBeforeStart_ = 0;
  std::string firstEndingBeforeStart_;
};

}  // namespace

std::optional<ComponentList> CalendarStore::scanDocument(const std::string& path,
                                                         Calendar& calendar, AlarmTable* alarms) {
  // Only regular files: a FIFO or a device would block the reader or never end.
  if (FileSystem::info(path).type != FileInfo::Type::Regular) return std::nullopt;
  std::optional<std::string> bytes = readCalendarBytes(path);
  if (!bytes) return std::nullopt;
  return scanFile(*bytes, path, calendar, alarms);
}

std::optional<std::string> CalendarStore::readCalendarBytes(const std::string& path,
                                                            FileInfo* opened) {
  FileInfo info;
  std::optional<std::string> bytes = FileSystem::readFile(path, kLargestFileBytes, &info);
  // A file that is there but too large gets its line.
  if (!bytes && info.type == FileInfo::Type::Regular && info.size > kLargestFileBytes)
    NSLog("Calendar file " + path + " is not read: it is larger than 256 MB (" +
          std::to_string(info.size >> 20) + " MB)");
  if (opened) *opened = info;
  return bytes;
}

std::optional<ComponentList> CalendarStore::scanFile(std::string_view bytes,
                                                     const std::string& path, Calendar& calendar,
                                                     AlarmTable* alarms) {
  if (bytes.empty() || isValidUtf8(bytes)) return scanText(bytes, calendar, alarms);
  // One stray byte (a Latin-1 "é" in an invitation) loses no event of the file.
  NSLog("Calendar file " + path + " is not valid UTF-8: its other bytes are read as Windows-1252");
  std::string text = windows1252AsUtf8(bytes);
  return scanText(text, calendar, alarms);
}

std::optional<ComponentList> CalendarStore::scanText(std::string_view text, Calendar& calendar,
                                                     AlarmTable* alarms) {
  if (text.empty()) return std::nullopt;
  std::string decoded;
  if (!isValidUtf8(text)) {
    decoded = windows1252AsUtf8(text);
    text = decoded;
  }
  // A byte-order mark is not part of the text.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    text.remove_prefix(kByteOrderMark.size());
  ComponentReader reader(calendar, alarms);
  LineReader lines(text);
  std::string line;
  while (lines.next(line)) reader.read(line);
  return reader.finish();
}

void CalendarStore::unfold(std::vector<std::string>& lines) {
  if (lines.empty()) return;
  std::size_t kept = 1;  // lines[0 .. kept) are the joined lines so far
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string& line = lines[i];
    if (line.empty()) continue;
    if (line.front() == ' ') {
      lines[kept - 1].append(line, 1, std::string::npos);
      continue;
    }
    if (kept != i) lines[kept] = std::move(line);
    ++kept;
  }
  lines.resize(kept);
}

ComponentList CalendarStore::parseLines(const std::vector<std::string>& lines, Calendar& calendar) {
  ComponentReader reader(calendar, nullptr);
  for (const std::string& line : lines) reader.read(line);
  return reader.finish();
}

}  // namespace tw
