// The main of every test program: the GLib main loop is the program's loop, as in Tidewell's own
// programs, and a test installs a ManualRunLoop over it where it wants virtual time.
#include <gtest/gtest.h>

#include "backends/glib/GlibRunLoop.h"

int main(int argc, char** argv) {
  tw::GlibRunLoop::installForProcess();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
