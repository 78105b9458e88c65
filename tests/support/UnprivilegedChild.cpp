/*
 * Forks a child that gives up root before it runs the test's code, and brings the text back
 * through a pipe and the outcome back as a wait status.
 */
#include "tests/support/UnprivilegedChild.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tw::test {
namespace {

constexpr uid_t kNobody = 65534;

// In a child: gives up root's privileges for nobody's; false when that fails.
bool dropPrivileges() {
  if (geteuid() != 0) return true;
  // The groups go first, because after setuid the process no longer has the right to change them.
  return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

}  // namespace

int runUnprivileged(const std::function<int(std::string& output)>& body, std::string& output) {
  output.clear();
  int channel[2];
  if (pipe(channel) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    if (!dropPrivileges()) _exit(3);
    std::string written;
    int status = body(written);
    (void)!write(channel[1], written.data(), written.size());
    _exit(status);
  }
  // Without this close the read loop would never see the end of the pipe.
  close(channel[1]);
  char buffer[4096];
  // Reading comes before waitpid: a child with more text than the pipe holds would otherwise block
  // for good.
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) output.append(buffer, n);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

std::string unprivileged(const std::function<std::string()>& body) {
  std::string answer;
  runUnprivileged(
      [&](std::string& output) {
        output = body();
        return 0;
      },
      answer);
  return answer;
}

bool unprivilegedCanRunTidewell() {
  if (geteuid() != 0) return true;
  pid_t child = fork();
  if (child == 0) {
    if (!dropPrivileges()) _exit(3);
    // access checks the real user id, which setuid changes too when root calls it.
    _exit(access(TIDEWELL_BINARY, X_OK) == 0 ? 0 : 4);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace tw::test
