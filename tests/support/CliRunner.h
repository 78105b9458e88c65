// CliRunner: runs the built tidewell binary with a clean environment and collects what it prints.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tw::test {

struct CliResult {
  int status = -1;  // exit status; -1 when killed or not started
  std::string out;
  std::string err;
};

// The environment of every run: TZ=Europe/Berlin, LC_ALL=C, HOME and XDG_CONFIG_HOME in a
// folder of the caller's, PATH, TIDEWELL_RESOURCES and the sanitizers' options when set; no
// DISPLAY or WAYLAND_DISPLAY. Entries of `extra` are added or replace these (an empty value
// removes one).
using Environment = std::map<std::string, std::string>;

// A running tidewell. The destructor kills it if it is still running.
class CliProcess {
 public:
  CliProcess(const std::vector<std::string>& arguments, const std::string& home,
             const Environment& extra = {});
  ~CliProcess();
  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;

  // Reads standard output and error until the condition on the output so far holds, the output
  // ends, or the time is up; answers whether the condition held.
  bool readUntil(const std::function<bool(const std::string& out)>& condition,
                 std::chrono::milliseconds timeout);
  // Sends the signal and waits (bounded) for the end; answers the result.
  CliResult stop(int signal, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Waits for the end (bounded; killed when the time is up).
  CliResult wait(std::chrono::milliseconds timeout = std::chrono::seconds(30));
  const std::string& out() const { return result_.out; }

 private:
  bool pump(std::chrono::milliseconds timeout);  // false once both pipes have ended
  pid_t pid_ = -1;
  int outFd_ = -1, errFd_ = -1;
  CliResult result_;
};

// Runs tidewell to its end.
CliResult runTidewell(const std::vector<std::string>& arguments, const std::string& home,
                      const Environment& extra = {});

}  // namespace tw::test
