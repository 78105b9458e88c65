// DesktopProgram: finds and starts `tidewell-desktop`, the program with the desktop half linked in.
#pragma once

#include <string>
#include <vector>

namespace tw::DesktopProgram {

// Its path: beside this program (as in the build tree), else where it is installed; "" when
// there is none. Both places are fixed by the program, never by its environment.
std::string path();

// Replaces this process with the desktop program, run with the given arguments (the first being
// the program's name as called). Returns only when that fails, after saying why on standard
// error.
void run(const std::vector<std::string>& arguments);

// The arguments this process was started with, program name first.
std::vector<std::string> ownArguments();

}  // namespace tw::DesktopProgram
