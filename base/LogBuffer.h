// LogBuffer: keeps the messages one thread logs, to be written later in the caller's order.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tw {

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

}  // namespace tw
