/*
 * Starts the binary with fork and execve, its output and errors on two pipes, and gathers both
 * into one result. readUntil() and wait() read through pump(), so text seen by one is still there
 * for the other. The members carry the state between calls: a pid_ above 0 is a child not yet
 * reaped, and a descriptor of -1 is a pipe that has ended. stop() is a signal followed by wait(),
 * and the destructor cleans up whatever these members still name.
 */
#include "tests/support/CliRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace tw::test {

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> environmentFor(const std::string& home, const Environment& extra) {
  Environment env = {{"TZ", "Europe/Berlin"},
                     {"LC_ALL", "C"},
                     {"HOME", home},
                     {"XDG_CONFIG_HOME", home + "/.config"},
                     {"PATH", "/usr/bin:/bin"}};
  // The resources, and in a sanitizer build its options (the leak suppressions of the desktop
  // libraries among them), carry over.
  for (const char* name : {"TIDEWELL_RESOURCES", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env[name] = value;
  }
  for (const auto& [name, value] : extra) {
    if (value.empty())
      env.erase(name);
    else
      env[name] = value;
  }
  std::vector<std::string> out;
  for (const auto& [name, value] : env) out.push_back(name + "=" + value);
  return out;
}

}  // namespace

// When a pipe cannot be made, pid_ and both descriptors stay -1, so wait() returns at once with
// status -1.
CliProcess::CliProcess(const std::vector<std::string>& arguments, const std::string& home,
                       const Environment& extra) {
  int outPipe[2], errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0) return;
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return;
  }
  // The strings and pointer arrays are complete before the fork, so the child allocates nothing.
  // The pointers lead into argv and envp, which must not change from here on.
  std::vector<std::string> argv = {TIDEWELL_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> envp = environmentFor(home, extra);
  std::vector<char*> argvPointers, envPointers;
  for (auto& a : argv) argvPointers.push_back(a.data());
  argvPointers.push_back(nullptr);
  for (auto& e : envp) envPointers.push_back(e.data());
  envPointers.push_back(nullptr);

  pid_ = fork();
  if (pid_ == 0) {
    // The copies made by dup2 do not inherit O_CLOEXEC: 1 and 2 survive execve while the pipe's
    // own descriptors close.
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    // The signal mask outlives fork and execve; a signal blocked in the test process would
    // otherwise stay blocked in the child and stop() could not deliver it.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(argvPointers[0], argvPointers.data(), envPointers.data());
    // Reached only when execve fails. _exit leaves the parent's copied stdio buffers and exit
    // handlers alone.
    _exit(127);
  }
  // While the parent holds a write end, read would never report the end of that pipe.
  close(outPipe[1]);
  close(errPipe[1]);
  outFd_ = outPipe[0];
  errFd_ = errPipe[0];
}

CliProcess::~CliProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (outFd_ >= 0) close(outFd_);
  if (errFd_ >= 0) close(errFd_);
}

bool CliProcess::pump(std::chrono::milliseconds timeout) {
  pollfd fds[2];
  int count = 0;
  if (outFd_ >= 0) fds[count++] = {outFd_, POLLIN, 0};
  if (errFd_ >= 0) fds[count++] = {errFd_, POLLIN, 0};
  if (count == 0) return false;
  // A timeout or an interrupted poll also answers true: it says nothing about the pipes having
  // ended.
  if (poll(fds, count, static_cast<int>(timeout.count())) <= 0) return true;
  for (int i = 0; i < count; ++i) {
    if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    char buffer[4096];
    ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
    bool isOut = fds[i].fd == outFd_;
    if (got > 0) {
      (isOut ? result_.out : result_.err).append(buffer, static_cast<std::size_t>(got));
    } else {
      close(fds[i].fd);
      (isOut ? outFd_ : errFd_) = -1;
    }
  }
  return true;
}

bool CliProcess::readUntil(const std::function<bool(const std::string&)>& condition,
                           std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  // The condition is tried before the first read, since earlier calls may already have gathered
  // the text.
  while (!condition(result_.out)) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    if (!pump(std::min(left, std::chrono::milliseconds(50))) && !condition(result_.out))
      return false;
  }
  return true;
}

CliResult CliProcess::wait(std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  // The pipes are drained before the child is reaped, because a child blocked on a full pipe would
  // never exit. Both loops share one deadline.
  while ((outFd_ >= 0 || errFd_ >= 0) && Clock::now() < deadline)
    pump(std::chrono::milliseconds(50));
  while (pid_ > 0) {
    int status = 0;
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      result_.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      pid_ = -1;
      break;
    }
    if (Clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
      result_.status = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return result_;
}

CliResult CliProcess::stop(int signal, std::chrono::milliseconds timeout) {
  if (pid_ > 0) kill(pid_, signal);
  return wait(timeout);
}

CliResult runTidewell(const std::vector<std::string>& arguments, const std::string& home,
                      const Environment& extra) {
  CliProcess process(arguments, home, extra);
  return process.wait();
}

}  // namespace tw::test
