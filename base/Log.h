// Log: the system log, one NSLog-style line per message on standard error, with a sink for tests.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tw {

class LogCap;

class Log {
 public:
  static Log& Global();

  // Writes "YYYY-MM-DD HH:MM:SS.mmm tidewell[pid] message" as one line. The message ends the
  // line exactly as given; embedded line ends are written as "\n".
  void write(std::string_view message);

  // Tests: while a sink is set, messages go to it (the bare message) instead of standard error.
  using Sink = std::function<void(std::string_view message)>;
  void setSink(Sink sink);

  // A message's wording without its arguments: quoted texts ('…' and "…") emptied and runs of
  // digits made one "#", so "Unknown parameter: 'X1'" and "Unknown parameter: 'Y22'" are one
  // wording.
  static std::string wordingOf(std::string_view message);

 private:
  friend class LogCap;
  std::mutex mutex_;
  Sink sink_;
};

// Shorthand for Log::Global().write(message).
void NSLog(std::string_view message);

// While alive, the messages this thread logs are kept in order instead of written, so that
// work done on a worker thread can have its lines written later, in an order of the caller's
// choosing. Buffers nest (the innermost keeps the messages).
class LogBuffer {
 public:
  LogBuffer();
  ~LogBuffer();
  LogBuffer(const LogBuffer&) = delete;
  LogBuffer& operator=(const LogBuffer&) = delete;
  // The messages kept so far; take() hands them over and leaves the buffer empty.
  const std::vector<std::string>& lines() const { return lines_; }
  std::vector<std::string> take() { return std::move(lines_); }
  // The buffer in force on this thread, or none.
  static LogBuffer* current();

 private:
  friend class Log;
  LogBuffer* outer_;
  std::vector<std::string> lines_;
};

// While alive, messages this thread logs are capped: each wording is written at most
// kMessagesPerWording times; when the scope ends, one line "(N more like this)" follows for each
// wording that was cut short. Scopes nest (the innermost counts). One scope spans the reading of
// one file, so a broken file cannot flood the log.
class LogCap {
 public:
  static constexpr int kMessagesPerWording = 10;

  LogCap();
  ~LogCap();
  LogCap(const LogCap&) = delete;
  LogCap& operator=(const LogCap&) = delete;

 private:
  friend class Log;
  // Whether the message is written (counted either way).
  bool admit(std::string_view message);

  LogCap* outer_ = nullptr;
  std::map<std::string, int, std::less<>> counts_;
  std::vector<std::string> cutShort_;  // wordings over the cap, in the order they went over
};

// Captures every log message while alive (tests).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<std::string>& lines() const { return lines_; }
  // Whether a captured message equals the text exactly.
  bool contains(std::string_view message) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
};

}  // namespace tw
