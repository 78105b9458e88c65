// LogCap: caps how often one thread logs each wording, so a broken file cannot flood the log.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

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
  // The innermost cap of this thread, or none.
  static LogCap* current();
  // Whether the message is written (counted either way).
  bool admit(std::string_view message);

  LogCap* outer_ = nullptr;
  std::map<std::string, int, std::less<>> counts_;
  std::vector<std::string> cutShort_;  // wordings over the cap, in the order they went over
};

}  // namespace tw
