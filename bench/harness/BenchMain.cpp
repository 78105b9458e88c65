// The main of every Google Benchmark program: the GLib main loop is the program's loop, as in
// Tidewell's own programs; a benchmark installs a ManualRunLoop over it where it wants virtual
// time.
#include <benchmark/benchmark.h>

#include "backends/glib/GlibRunLoop.h"

int main(int argc, char** argv) {
  tw::GlibRunLoop::installForProcess();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
