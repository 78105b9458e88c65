// LogCapture: captures every log message while alive, for tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tw {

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
