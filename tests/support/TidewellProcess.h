// TidewellProcess: the real tidewell program started in a test's X session, with a home and
// preferences of its own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/DefaultsStore.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/X11Probe.h"
#include "tests/support/XTestSession.h"

namespace tw::test {

class TidewellProcess {
 public:
  // The program's home and configuration folders below `folder`.
  TidewellProcess(const XTestSession& session, std::string folder);
  ~TidewellProcess();

  // Starts tidewell with the arguments (the test store is added unless they name one).
  ChildProcess& start(std::vector<std::string> arguments = {});
  // Runs tidewell to its end (a second instance, a subcommand); answers the exit status, or -100
  // when it did not end within the time.
  int runToEnd(std::vector<std::string> arguments, double seconds = 10);
  ChildProcess* process() const { return process_.get(); }
  // Ends the running program with SIGTERM (a clean quit) and answers its exit status.
  int stop();

  // The preferences file the program reads and writes; a fresh store over it each time, so it
  // shows what is on disk now.
  std::string preferencesPath() const;
  std::unique_ptr<DefaultsStore> preferences() const;
  // Everything the program wrote to standard output and error so far.
  std::string output() const;

  // The program's one mapped window, within the time (0 when none, or more than one).
  XWindow waitForWindow(X11Probe& probe, double seconds = 10) const;
  // Whether the program shows no window for the whole time.
  bool showsNoWindowFor(X11Probe& probe, double seconds) const;

 private:
  std::vector<std::string> command(std::vector<std::string> arguments) const;

  const XTestSession& session_;
  std::string folder_;
  std::unique_ptr<ChildProcess> process_;
};

}  // namespace tw::test
