#include "base/LogCap.h"

#include "base/Log.h"

namespace tw {
namespace {

thread_local LogCap* threadCap = nullptr;  // the innermost cap of the thread

}  // namespace

LogCap::LogCap() : outer_(threadCap) {
  threadCap = this;
}

LogCap::~LogCap() {
  threadCap = outer_;
  // Counted by the outer cap, if any, as before.
  for (const std::string& wording : cutShort_) {
    int more = counts_[wording] - kMessagesPerWording;
    Log::Global().write("(" + std::to_string(more) + " more like this)");
  }
}

LogCap* LogCap::current() {
  return threadCap;
}

bool LogCap::admit(std::string_view message) {
  std::string wording = Log::wordingOf(message);
  int& count = counts_[wording];
  ++count;
  if (count == kMessagesPerWording + 1) cutShort_.push_back(wording);
  return count <= kMessagesPerWording;
}

}  // namespace tw
