// `tidewell render` in the command line built without the drawing: the desktop program, which
// has Cairo, Pango and the timeline linked in, paints the picture with the same arguments.
#include "shell/cli/RenderCommand.h"
#include "shell/main/DesktopProgram.h"

namespace tw {

int RenderCommand::run(const CommandOptions&) {
  DesktopProgram::run(DesktopProgram::ownArguments());
  return 1;  // only when the desktop program could not be started
}

}  // namespace tw
