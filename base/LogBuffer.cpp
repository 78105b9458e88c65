/*
 * Chains nested buffers per thread: each remembers the outer one and restores it when destroyed,
 * innermost first.
 */
#include "base/LogBuffer.h"

namespace tw {
namespace {

thread_local LogBuffer* threadBuffer = nullptr;

}  // namespace

LogBuffer::LogBuffer() : outer_(threadBuffer) {
  threadBuffer = this;
}

LogBuffer::~LogBuffer() {
  threadBuffer = outer_;
}

LogBuffer* LogBuffer::current() {
  return threadBuffer;
}

}  // namespace tw
