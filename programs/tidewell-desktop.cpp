// tidewell-desktop: the status-bar application and `tidewell render`, with the desktop half
// (GTK, Cairo, Pango, the timeline) linked in. `tidewell` starts it; it takes the same arguments.
#include <string>
#include <vector>

#include "backends/glib/EdsCalendarService.h"
#include "backends/glib/GlibRunLoop.h"
#include "cli/CommandLine.h"
#include "desktop/Application.h"
#include "render/RenderCommand.h"

int main(int argc, char** argv) {
  tw::GlibRunLoop::installForProcess();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  bool wantsApplication = false;
  tw::EdsCalendarService desktopCalendars;
  int status = tw::CommandLine::run(arguments, wantsApplication, tw::RenderCommand::run, true,
                                    &desktopCalendars);
  if (!wantsApplication) return status;
  if (tw::CommandLine::hasDisplay()) return tw::runApplication(argc, argv, desktopCalendars);
  // Without a display: the agenda, as `tidewell list` prints it.
  return tw::CommandLine::runAgenda(arguments, true, &desktopCalendars);
}
