// ChildProcess: a program the window tests start, with its own environment, ended with the test.
#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tw::test {

class ChildProcess {
 public:
  using Environment = std::map<std::string, std::optional<std::string>>;  // none: unset

  // Starts argv[0] (searched in PATH) with this process's environment changed by `changes`.
  // Standard output and error go to outputFile ("" : /dev/null). With passFd >= 0 that file
  // descriptor is handed to the child as its descriptor 3.
  ChildProcess(const std::vector<std::string>& argv, const Environment& changes,
               const std::string& outputFile = {}, int passFd = -1);
  // Ends the child (terminate) if it still runs.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool started() const { return pid_ > 0; }
  // The exit status once the child has ended within the time (-signal when killed), else none.
  std::optional<int> waitExit(double seconds);
  bool running();
  // SIGTERM, then SIGKILL after the grace time; answers the exit status.
  int terminate(double graceSeconds = 3);

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Starts a program that writes one line to its descriptor 3 once it is ready (a display number,
// a bus address) into `child`, and answers that line, read within the time ("" when none came).
// When no pipe can be made nothing is started and `child` stays empty.
std::string startAnnouncing(std::unique_ptr<ChildProcess>& child,
                            const std::vector<std::string>& argv,
                            const ChildProcess::Environment& changes, const std::string& outputFile,
                            double seconds = 10);

// A D-Bus daemon with a bus of its own; answers the bus's address ("" when it did not start).
std::string startBusDaemon(std::unique_ptr<ChildProcess>& child, const std::string& outputFile);

}  // namespace tw::test
