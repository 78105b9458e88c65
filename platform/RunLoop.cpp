#include "platform/RunLoop.h"

#include <atomic>

#include "platform/GlibRunLoop.h"

namespace tw {
namespace {

std::atomic<RunLoop*>& installedLoop() {
  static std::atomic<RunLoop*> loop{nullptr};
  return loop;
}

// The production loop, made on first use and kept for the run.
RunLoop& glibLoop() {
  static GlibRunLoop* loop = new GlibRunLoop;
  return *loop;
}

}  // namespace

RunLoop& RunLoop::Global() {
  RunLoop* installed = installedLoop().load(std::memory_order_acquire);
  return installed ? *installed : glibLoop();
}

void RunLoop::install(RunLoop* loop) {
  installedLoop().store(loop, std::memory_order_release);
}

}  // namespace tw
