// tidewell-render: `tidewell render`, the timeline painted off screen, with Cairo and Pango linked
// in and no toolkit, so that a picture costs only what drawing it needs. `tidewell` starts it with
// its own arguments.
#include <string>
#include <vector>

#include "backends/glib/EdsCalendarService.h"
#include "backends/glib/GlibRunLoop.h"
#include "cli/CommandLine.h"
#include "cli/DesktopProgram.h"
#include "render/RenderCommand.h"

int main(int argc, char** argv) {
  tw::GlibRunLoop::installForProcess();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  bool wantsApplication = false;
  tw::EdsCalendarService desktopCalendars;
  int status = tw::CommandLine::run(arguments, wantsApplication, tw::RenderCommand::run, true,
                                    &desktopCalendars);
  if (!wantsApplication) return status;
  // Started for the application after all: that is the desktop program's.
  if (tw::CommandLine::hasDisplay()) {
    tw::DesktopProgram::run(std::vector<std::string>(argv, argv + argc));
  }
  return tw::CommandLine::runAgenda(arguments, true, &desktopCalendars);
}
