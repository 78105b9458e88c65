// tidewell: the command line. It loads no toolkit: the application runs in `tidewell-desktop`
// and `tidewell render` in `tidewell-render`, which it starts with the same arguments.
#include <string>
#include <vector>

#include "backends/glib/EdsCalendarService.h"
#include "backends/glib/GlibRunLoop.h"
#include "cli/CommandLine.h"
#include "cli/DesktopProgram.h"

namespace {

// The render program, which has Cairo, Pango and the timeline linked in, paints the picture.
int renderInDesktopProgram(const tw::CommandOptions&) {
  tw::DesktopProgram::runRenderer(tw::DesktopProgram::ownArguments());
  return 1;  // only when neither it nor the desktop program could be started
}

}  // namespace

int main(int argc, char** argv) {
  tw::GlibRunLoop::installForProcess();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  bool wantsApplication = false;
  tw::EdsCalendarService desktopCalendars;
  int status = tw::CommandLine::run(arguments, wantsApplication, renderInDesktopProgram, true,
                                    &desktopCalendars);
  if (!wantsApplication) return status;
  // The application runs in the desktop program, with the same arguments; run returns only
  // when that program could not be started.
  if (tw::CommandLine::hasDisplay()) {
    tw::DesktopProgram::run(std::vector<std::string>(argv, argv + argc));
  }
  // Without a display: the agenda, as `tidewell list` prints it.
  return tw::CommandLine::runAgenda(arguments, true, &desktopCalendars);
}
