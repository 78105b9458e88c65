// UnprivilegedChild: runs a piece of a test in a child process as the user without privileges,
// so that file permissions hold even when the tests run as root.
#pragma once

#include <functional>
#include <string>

namespace tw::test {

// Runs body in a forked child, as the user without privileges (nobody) when this process is
// root, and answers the child's wait status (exit status 3: the privileges could not be
// dropped). What body puts in its argument comes back in output.
int runUnprivileged(const std::function<int(std::string& output)>& body, std::string& output);

// The same for a body that only answers text; "" when the child could not run it.
std::string unprivileged(const std::function<std::string()>& body);

// Whether the user without privileges can start the built tidewell (a checkout below a private
// folder cannot be reached by it); always so when this process has no privileges to drop.
bool unprivilegedCanRunTidewell();

}  // namespace tw::test
