/*
 * Starts a program with fork and exec in a process group of its own, polls for its end and stops
 * it with signals. Every look at the child's state goes through waitExit, which reaps it and keeps
 * the status for later calls. startAnnouncing adds a pipe on the child's descriptor 3 and takes
 * the first line from it as the sign that the program is ready.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace tw::test {
namespace {

// Reads from the descriptor until a line end, for at most the time given.
std::string readLine(int fd, double seconds) {
  std::string line;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd entry{fd, POLLIN, 0};
    // Short waits let the loop check the deadline again; a timeout or an interrupted poll just
    // goes round once more.
    if (poll(&entry, 1, 50) <= 0) continue;
    char c;
    if (read(fd, &c, 1) <= 0) break;
    if (c == '\n') return line;
    line += c;
  }
  return line;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Environment& changes,
                           const std::string& outputFile, int passFd) {
  // Everything the child needs is built before fork: between fork and exec only
  // async-signal-safe calls are made.
  std::map<std::string, std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    std::string text(*entry);
    auto equals = text.find('=');
    if (equals != std::string::npos) environment[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : changes) {
    if (value)
      environment[name] = *value;
    else
      environment.erase(name);
  }
  std::vector<std::string> envText;
  for (const auto& [name, value] : environment) envText.push_back(name + "=" + value);
  // These pointers lead into envText and argvCopy, so neither may change before exec.
  std::vector<char*> envp, args;
  for (auto& text : envText) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::vector<std::string> argvCopy = argv;
  for (auto& text : argvCopy) args.push_back(text.data());
  args.push_back(nullptr);
  std::string output = outputFile.empty() ? std::string("/dev/null") : outputFile;

  int outFd = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  int nullFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  pid_ = fork();
  if (pid_ == 0) {
    if (nullFd >= 0) dup2(nullFd, 0);
    if (outFd >= 0) {
      dup2(outFd, 1);
      dup2(outFd, 2);
    }
    // dup2 of 3 onto itself would do nothing and leave close-on-exec set.
    if (passFd == 3)
      fcntl(3, F_SETFD, 0);  // keep it across exec
    else if (passFd >= 0)
      dup2(passFd, 3);
    setpgid(0, 0);  // its own process group, so that ending it ends its children too
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test that dies leaves nothing running
    // The search uses this process's PATH, not one given in `changes`.
    execvpe(args[0], args.data(), envp.data());
    // _exit skips the exit handlers and stdio buffers copied from the parent.
    _exit(127);
  }
  if (outFd >= 0) close(outFd);
  if (nullFd >= 0) close(nullFd);
}

ChildProcess::~ChildProcess() {
  if (running()) terminate();
}

std::optional<int> ChildProcess::waitExit(double seconds) {
  // A child can be reaped only once, so a second waitpid would fail.
  if (status_) return status_;
  if (pid_ <= 0) return -1;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    int status = 0;
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // Exit code 3 gives 3; death by SIGKILL gives -9.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
      return status_;
    }
    if (done < 0) {
      status_ = -1;
      return status_;
    }
    // Checked after waitpid, so a time of 0 still looks once.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool ChildProcess::running() {
  return pid_ > 0 && !waitExit(0);
}

int ChildProcess::terminate(double graceSeconds) {
  if (!running()) return status_.value_or(-1);
  kill(pid_, SIGTERM);
  if (auto status = waitExit(graceSeconds)) return *status;
  // The group signal reaches the child's own children; the next one covers a child that has not
  // yet made its group.
  kill(-pid_, SIGKILL);
  kill(pid_, SIGKILL);
  return waitExit(5).value_or(-1);
}

std::string startAnnouncing(std::unique_ptr<ChildProcess>& child,
                            const std::vector<std::string>& argv,
                            const ChildProcess::Environment& changes, const std::string& outputFile,
                            double seconds) {
  child.reset();
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  child = std::make_unique<ChildProcess>(argv, changes, outputFile, fds[1]);
  // With the parent's write end closed, a child that dies early ends the read at once instead of
  // using up the time.
  close(fds[1]);
  std::string line = readLine(fds[0], seconds);
  close(fds[0]);
  return line;
}

std::string startBusDaemon(std::unique_ptr<ChildProcess>& child, const std::string& outputFile) {
  // --nofork keeps the daemon as the direct child, so that terminate reaches it.
  return startAnnouncing(child, {"dbus-daemon", "--session", "--nofork", "--print-address=3"}, {},
                         outputFile);
}

}  // namespace tw::test
