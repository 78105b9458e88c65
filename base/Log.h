// Log: the system log, one NSLog-style line per message on standard error, with a sink for tests.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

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

}  // namespace tw
