#include "reminders/FiredAlarmStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "base/FileSystem.h"
#include "base/Log.h"

namespace tw {
namespace {

constexpr std::string_view kHeader = "# Tidewell's fired reminders and snoozes; one record a line.";

std::string escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

std::string unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return out;
}

std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const auto tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return fields;
}

std::optional<double> number(std::string_view text) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(copy.c_str(), &end);
  if (errno != 0 || end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string seconds(double value) {
  return std::to_string(static_cast<long long>(std::floor(value)));
}

bool makeFolders(const std::string& folder) {
  if (FileSystem::isDirectory(folder)) return true;
  const auto slash = folder.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !makeFolders(folder.substr(0, slash)))
    return false;
  return (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) && FileSystem::isDirectory(folder);
}

// The exclusive lock every transaction holds (closing the descriptor releases it).
class Lock {
 public:
  explicit Lock(const std::string& path)
      : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~Lock() {
    if (fd_ >= 0) ::close(fd_);
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_;
};

}  // namespace

FiredAlarmStore::FiredAlarmStore(std::string folder)
    : folder_(std::move(folder)), path_(FileSystem::join(folder_, "reminders")) {
  refresh();
}

std::string FiredAlarmStore::defaultFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  const std::string base = state && state[0] == '/'
                               ? std::string(state)
                               : FileSystem::join(FileSystem::homeFolder(), ".local/state");
  return FileSystem::join(base, "tidewell");
}

FiredAlarmStore::Contents FiredAlarmStore::read() {
  Contents contents;
  std::optional<std::string> bytes = FileSystem::readFile(path_);
  if (!bytes) return contents;
  std::istringstream lines(*bytes);
  std::string line;
  std::size_t unreadable = 0;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string_view> fields = fieldsOf(line);
    if (fields[0] == "F" && fields.size() == 3) {
      if (auto time = number(fields[2])) {
        contents.fired.push_back({unescape(fields[1]), *time});
        continue;
      }
    } else if (fields[0] == "S" && fields.size() == 12) {
      auto due = number(fields[1]);
      auto start = number(fields[7]);
      auto end = number(fields[8]);
      auto fire = number(fields[9]);
      auto flags = number(fields[10]);
      if (due && start && end && fire && flags) {
        Snooze snooze;
        snooze.due = *due;
        Reminder& r = snooze.reminder;
        r.calendarKey = unescape(fields[2]);
        r.calendarName = unescape(fields[3]);
        r.uid = unescape(fields[4]);
        r.summary = unescape(fields[5]);
        r.location = unescape(fields[6]);
        r.occurrenceStart = *start;
        r.occurrenceEnd = *end;
        r.fireTime = *fire;
        const int bits = static_cast<int>(*flags);
        r.allDay = bits & 1;
        r.todo = bits & 2;
        r.atStart = bits & 4;
        r.byDefault = bits & 8;
        r.recurring = bits & 16;
        (void)fields[11];
        contents.snoozes.push_back(std::move(snooze));
        continue;
      }
    }
    ++unreadable;
  }
  if (unreadable > 0)
    NSLog("Reminders: skipped " + std::to_string(unreadable) + " unreadable line" +
          (unreadable == 1 ? "" : "s") + " of " + path_ + ".");
  return contents;
}

bool FiredAlarmStore::write(const Contents& contents) {
  std::string bytes(kHeader);
  bytes += '\n';
  for (const Record& record : contents.fired)
    bytes += "F\t" + escape(record.key) + "\t" + seconds(record.fireTime) + "\n";
  for (const Snooze& snooze : contents.snoozes) {
    const Reminder& r = snooze.reminder;
    const int bits = (r.allDay ? 1 : 0) | (r.todo ? 2 : 0) | (r.atStart ? 4 : 0) |
                     (r.byDefault ? 8 : 0) | (r.recurring ? 16 : 0);
    bytes += "S\t" + seconds(snooze.due) + "\t" + escape(r.calendarKey) + "\t" +
             escape(r.calendarName) + "\t" + escape(r.uid) + "\t" + escape(r.summary) + "\t" +
             escape(r.location) + "\t" + seconds(r.occurrenceStart) + "\t" +
             seconds(r.occurrenceEnd) + "\t" + seconds(r.fireTime) + "\t" + std::to_string(bits) +
             "\t\n";
  }
  std::string temporary = path_ + ".tmp-XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), path_.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

void FiredAlarmStore::remember(const Contents& contents) {
  fired_.clear();
  for (const Record& record : contents.fired) fired_.insert(record.key);
  snoozes_ = contents.snoozes;
}

template <typename Change>
void FiredAlarmStore::transaction(Change change) {
  if (usable_) {
    if (makeFolders(folder_)) {
      Lock lock(FileSystem::join(folder_, "reminders.lock"));
      if (lock.held()) {
        Contents contents = read();
        if (change(contents) && !write(contents)) {
          NSLog("Reminders: cannot write " + path_ + " (" + std::strerror(errno) +
                "); fired reminders are kept in memory until Tidewell quits.");
          usable_ = false;
          memory_ = contents;
        }
        remember(contents);
        return;
      }
    }
    NSLog("Reminders: cannot use the folder " + folder_ +
          "; fired reminders are kept in memory until Tidewell quits.");
    usable_ = false;
    memory_ = read();
  }
  change(memory_);
  remember(memory_);
}

void FiredAlarmStore::refresh() {
  if (!usable_) return;
  if (!FileSystem::exists(path_)) {
    remember({});
    return;
  }
  remember(read());
}

std::vector<Reminder> FiredAlarmStore::claim(const std::vector<Reminder>& reminders, double now) {
  std::vector<Reminder> claimed;
  transaction([&](Contents& contents) {
    std::set<std::string> known;
    std::erase_if(contents.fired,
                  [now](const Record& record) { return record.fireTime < now - kKeepSeconds; });
    for (const Record& record : contents.fired) known.insert(record.key);
    for (const Reminder& reminder : reminders) {
      std::string key = reminder.key();
      if (!known.insert(key).second) continue;
      contents.fired.push_back({std::move(key), reminder.fireTime});
      claimed.push_back(reminder);
    }
    return true;
  });
  return claimed;
}

void FiredAlarmStore::release(const std::vector<Reminder>& reminders) {
  if (reminders.empty()) return;
  transaction([&](Contents& contents) {
    std::set<std::string> keys;
    for (const Reminder& reminder : reminders) keys.insert(reminder.key());
    std::erase_if(contents.fired, [&](const Record& record) { return keys.count(record.key); });
    return true;
  });
}

void FiredAlarmStore::snooze(const Reminder& reminder, double due) {
  transaction([&](Contents& contents) {
    // One snooze per occurrence: snoozing again moves it.
    const std::string occurrence = reminder.occurrenceKey();
    std::erase_if(contents.snoozes, [&](const Snooze& snooze) {
      return snooze.reminder.occurrenceKey() == occurrence;
    });
    contents.snoozes.push_back({due, reminder});
    return true;
  });
}

std::vector<Reminder> FiredAlarmStore::takeDueSnoozes(double now) {
  std::vector<Reminder> due;
  if (!nextSnoozeDue() || *nextSnoozeDue() > now) {
    // Another Tidewell may have added one; only a due one is worth a transaction.
    refresh();
    if (!nextSnoozeDue() || *nextSnoozeDue() > now) return due;
  }
  transaction([&](Contents& contents) {
    std::erase_if(contents.snoozes, [&](const Snooze& snooze) {
      if (snooze.due > now) return false;
      due.push_back(snooze.reminder);
      return true;
    });
    return !due.empty();
  });
  return due;
}

std::optional<double> FiredAlarmStore::nextSnoozeDue() const {
  std::optional<double> next;
  for (const Snooze& snooze : snoozes_)
    if (!next || snooze.due < *next) next = snooze.due;
  return next;
}

}  // namespace tw
