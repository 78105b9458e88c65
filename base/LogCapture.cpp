/*
 * Routes every message of the global Log into a list through its sink, from construction until
 * destruction empties the sink.
 */
#include "base/LogCapture.h"

#include "base/Log.h"

namespace tw {

LogCapture::LogCapture() {
  Log::Global().setSink([this](std::string_view message) { lines_.emplace_back(message); });
}

LogCapture::~LogCapture() {
  Log::Global().setSink({});
}

bool LogCapture::contains(std::string_view message) const {
  for (const auto& line : lines_)
    if (line == message) return true;
  return false;
}

}  // namespace tw
