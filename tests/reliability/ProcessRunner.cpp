/*
 * Runs a child process with its output and error text on two pipes, reads both until they close or
 * the deadline passes, then reaps the child and turns its end into a status. One poll loop serves
 * both pipes, since a child that filled one while the parent waited on the other would stall.
 */
#include "tests/reliability/ProcessRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace tw::test {

ProcessResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         double timeoutSeconds) {
  ProcessResult result;
  int out[2], err[2];
  // dup2 leaves close-on-exec off on its copies, so descriptors 1 and 2 survive execv while the
  // original pipe ends close.
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return result;
  pid_t child = fork();
  if (child < 0) return result;
  if (child == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, 0);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // The parent has to drop its own write ends, or the reads below would never see the end of the
  // output.
  close(out[1]);
  close(err[1]);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  bool killed = false;
  while (open > 0) {
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    deadline - std::chrono::steady_clock::now())
                                    .count());
    if (left <= 0) {
      kill(child, SIGKILL);
      killed = true;
      break;
    }
    // A timeout or an interrupting signal leads back to the top, where the time left is worked out
    // afresh.
    if (poll(fds, 2, left) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A hang-up alone also leads to a read, which takes what is left in the pipe and in the end
      // returns 0.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[65536];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(fds[i].fd);
        // poll ignores negative descriptors, so the closed pipe keeps its place in the array.
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
      }
    }
  }
  for (auto& fd : fds)
    if (fd.fd >= 0) close(fd.fd);
  int status = 0;
  waitpid(child, &status, 0);
  // A program that could not be executed shows as 127, the child's own exit code after execv
  // fails.
  result.status = (!killed && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace tw::test
