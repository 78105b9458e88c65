/*
 * Starts a program from an argument list, or the application registered for a content type. Both
 * calls turn GLib exceptions into a log entry and false, so no Glib::Error reaches the caller.
 * True means that the start succeeded and says nothing of how the program later ends.
 */
#include "platform/GioApplicationLauncher.h"

#include <giomm/appinfo.h>
#include <giomm/file.h>
#include <giomm/init.h>
#include <glibmm/spawn.h>

#include "platform/Log.h"

namespace tw {

bool GioApplicationLauncher::runCommand(const std::vector<std::string>& arguments) {
  if (arguments.empty() || arguments.front().empty()) return false;
  try {
    // Without DO_NOT_REAP_CHILD GLib reaps the child itself.
    Glib::spawn_async("", arguments, Glib::SPAWN_SEARCH_PATH);
    return true;
  } catch (const Glib::Error& error) {
    NSLog("Could not start " + arguments.front() + ": " + std::string(error.what()));
    return false;
  }
}

bool GioApplicationLauncher::launchDefaultApplication(std::string_view contentType) {
  // Gio's C++ wrappers must be set up before AppInfo is used; repeated calls do no harm.
  Gio::init();
  std::string type(contentType);
  try {
    Glib::RefPtr<Gio::AppInfo> application = Gio::AppInfo::get_default_for_type(type, false);
    if (!application) {
      NSLog("No application is set to open " + type);
      return false;
    }
    // The empty file list starts the application with no document.
    if (!application->launch(std::vector<Glib::RefPtr<Gio::File>>{})) {
      NSLog("Could not start " + application->get_name());
      return false;
    }
    return true;
  } catch (const Glib::Error& error) {
    NSLog("Could not start the application for " + type + ": " + std::string(error.what()));
    return false;
  }
}

}  // namespace tw
