/*
 * Runs the built program inside a test's X session, either kept in process_ by start or run to its
 * end by runToEnd. Both take their command line and folders from the same places and log to one
 * file, which output reads. The window checks ask the X server for the windows of the kept
 * process, so they mean something only after start; the destructor stops a program that is still
 * kept.
 */
#include "tests/support/TidewellProcess.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "tests/support/ShellTestSupport.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"

namespace tw::test {

TidewellProcess::TidewellProcess(const XTestSession& session, std::string folder)
    : session_(session), folder_(std::move(folder)) {}

TidewellProcess::~TidewellProcess() {
  stop();
}

std::vector<std::string> TidewellProcess::command(std::vector<std::string> arguments) const {
  std::vector<std::string> argv{TIDEWELL_BINARY};
  bool namesStore = std::find(arguments.begin(), arguments.end(), "--store") != arguments.end();
  // A subcommand is kept first: {list, -v} becomes the binary, list, --store, the store, -v, while
  // {-v} gets --store and the store before it.
  bool isSubcommand = !arguments.empty() && arguments[0][0] != '-';
  if (isSubcommand) {
    argv.push_back(arguments[0]);
    arguments.erase(arguments.begin());
  }
  if (!namesStore) argv.insert(argv.end(), {"--store", shellStore()});
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return argv;
}

ChildProcess& TidewellProcess::start(std::vector<std::string> arguments) {
  process_ = std::make_unique<ChildProcess>(
      command(std::move(arguments)), session_.environment(folder_ + "/home", folder_ + "/config"),
      folder_ + "/tidewell.log");
  return *process_;
}

int TidewellProcess::runToEnd(std::vector<std::string> arguments, double seconds) {
  ChildProcess run(command(std::move(arguments)),
                   session_.environment(folder_ + "/home", folder_ + "/config"),
                   folder_ + "/tidewell.log");
  auto status = run.waitExit(seconds);
  if (!status) {
    run.terminate();
    // Outside 0 to 255, so it cannot be taken for an exit code.
    return -100;
  }
  return *status;
}

int TidewellProcess::stop() {
  if (!process_) return -1;
  int status = process_->terminate();
  process_.reset();
  return status;
}

std::string TidewellProcess::preferencesPath() const {
  return folder_ + "/config/tidewell/preferences.plist";
}

std::unique_ptr<DefaultsStore> TidewellProcess::preferences() const {
  return std::make_unique<DefaultsStore>(preferencesPath());
}

std::string TidewellProcess::output() const {
  return readText(folder_ + "/tidewell.log");
}

XWindow TidewellProcess::waitForWindow(X11Probe& probe, double seconds) const {
  if (!process_) return 0;
  XWindow found = 0;
  waitUntil(
      [&] {
        auto windows = probe.windowsOf(process_->pid());
        // Two windows count as none, so the wait goes on until there is exactly one.
        found = windows.size() == 1 ? windows.front() : 0;
        return found != 0;
      },
      seconds);
  return found;
}

bool TidewellProcess::showsNoWindowFor(X11Probe& probe, double seconds) const {
  if (!process_) return true;
  // The wait ends at the first window, so false can come early but true takes the whole time.
  return !waitUntil([&] { return !probe.windowsOf(process_->pid()).empty(); }, seconds);
}

}  // namespace tw::test
