// ProcessRunner: runs a program with arguments (no shell) and collects its output, for tests.
#pragma once

#include <string>
#include <vector>

namespace tw::test {

struct ProcessResult {
  int status = -1;  // exit status, or -1 when killed or not started
  std::string out;
  std::string err;
};

// Runs the program and waits at most timeoutSeconds (then kills it).
ProcessResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         double timeoutSeconds);

}  // namespace tw::test
