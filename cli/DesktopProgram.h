// DesktopProgram: finds and starts the programs with the drawing half linked in: `tidewell-desktop`
// (the application) and `tidewell-render` (pictures of the timeline).
#pragma once

#include <string>
#include <vector>

namespace tw::DesktopProgram {

// The desktop program's path: beside this program (as in the build tree), else where it is
// installed; "" when there is none. Both places are fixed by the program, never by its
// environment.
std::string path();
// The same for the render program, which links Cairo and Pango but no toolkit.
std::string renderPath();

// Replaces this process with the desktop program, run with the given arguments (the first being
// the program's name as called). Returns only when that fails, after saying why on standard
// error.
void run(const std::vector<std::string>& arguments);
// The same with the render program; where it is not there, the desktop program (which renders
// too).
void runRenderer(const std::vector<std::string>& arguments);

// The arguments this process was started with, program name first.
std::vector<std::string> ownArguments();

}  // namespace tw::DesktopProgram
