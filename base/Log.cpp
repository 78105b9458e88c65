#include "base/Log.h"

#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "base/LogBuffer.h"
#include "base/LogCap.h"

namespace tw {
namespace {

// The line's stamp: local date and time with milliseconds, the program's name and pid. The
// stamp reads the real clock: log lines tell when something happened, even under --now.
std::string stamp() {
  timeval now{};
  gettimeofday(&now, nullptr);
  time_t seconds = now.tv_sec;
  tm local{};
  localtime_r(&seconds, &local);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d tidewell[%d] ",
                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec, static_cast<int>(now.tv_usec / 1000), static_cast<int>(getpid()));
  return buffer;
}

// One line: embedded line ends become the two characters "\n" so a message stays one line.
std::string oneLine(std::string_view message) {
  std::string line;
  line.reserve(message.size() + 1);
  for (char c : message) {
    if (c == '\n') {
      line += "\\n";
    } else if (c == '\r') {
      line += "\\r";
    } else {
      line += c;
    }
  }
  return line;
}

}  // namespace

Log& Log::Global() {
  static Log* log = new Log;  // never destroyed: threads may log while the program exits
  return *log;
}

void Log::write(std::string_view message) {
  // A cap is the thread's own: it counts without the lock.
  LogCap* cap = LogCap::current();
  if (cap && !cap->admit(message)) return;
  std::lock_guard lock(mutex_);
  // After the cap: a buffered line is one the cap has let through.
  if (LogBuffer* buffer = LogBuffer::current()) {
    buffer->lines_.emplace_back(message);
    return;
  }
  if (sink_) {
    try {
      sink_(message);
    } catch (...) {
    }
    return;
  }
  std::string line = stamp() + oneLine(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void Log::setSink(Sink sink) {
  std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
}

std::string Log::wordingOf(std::string_view message) {
  std::string wording;
  wording.reserve(message.size());
  char quote = 0;
  for (std::size_t i = 0; i < message.size(); ++i) {
    char c = message[i];
    if (quote) {
      if (c == quote) {
        wording += c;
        quote = 0;
      }
      continue;
    }
    if (c >= '0' && c <= '9') {
      if (wording.empty() || wording.back() != '#') wording += '#';
      continue;
    }
    // A quote opens a quoted text only where a word begins (not in "person's").
    if ((c == '\'' || c == '"') &&
        (i == 0 || message[i - 1] == ' ' || message[i - 1] == '(' || message[i - 1] == ':'))
      quote = c;
    wording += c;
  }
  return wording;
}

void NSLog(std::string_view message) {
  Log::Global().write(message);
}

}  // namespace tw
