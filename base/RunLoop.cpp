/*
 * Resolves the main loop from two process-wide atomic pointers on each call: the installed loop
 * first, then the loop the program's function returns, and an abort when neither is set.
 */
#include "base/RunLoop.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace tw {
namespace {

std::atomic<RunLoop*>& installedLoop() {
  static std::atomic<RunLoop*> loop{nullptr};
  return loop;
}

using ProgramLoop = RunLoop& (*)();

std::atomic<ProgramLoop>& programLoop() {
  static std::atomic<ProgramLoop> loop{nullptr};
  return loop;
}

}  // namespace

RunLoop& RunLoop::Global() {
  if (RunLoop* installed = installedLoop().load(std::memory_order_acquire)) return *installed;
  if (ProgramLoop own = programLoop().load(std::memory_order_acquire)) return own();
  std::fputs("tidewell: no run loop is set: a program sets its loop before it schedules work\n",
             stderr);
  std::abort();
}

void RunLoop::install(RunLoop* loop) {
  // The release store pairs with the acquire loads, so a thread that sees this pointer also sees
  // what was written to the loop before it was installed.
  installedLoop().store(loop, std::memory_order_release);
}

RunLoop* RunLoop::installed() {
  return installedLoop().load(std::memory_order_acquire);
}

void RunLoop::setProgramLoop(RunLoop& (*loop)()) {
  programLoop().store(loop, std::memory_order_release);
}

}  // namespace tw
