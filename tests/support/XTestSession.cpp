/*
 * Brings up a private desktop in a fixed order: X server, session bus, window manager. Each step
 * runs only if the one before it worked, and a failure leaves its reason in error_, which decides
 * ok(). The display name and bus address found on the way go into the environment handed to the
 * window manager and to the programs under test. Logs and the runtime folder lie in one temporary
 * folder, removed at the end.
 */
#include "tests/support/XTestSession.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tw::test {
namespace {

// Windows of the program come and go while the tests look at them: a request about a window
// that has just gone answers nothing instead of ending the test program.
int ignoreErrors(Display*, XErrorEvent*) {
  return 0;
}

std::string makeFolder() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "tidewell-xsession-XXXXXX").string();
  // mkdtemp fills in the X's in place, so pattern itself becomes the folder's name; on failure the
  // answer is empty.
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

}  // namespace

XTestSession::XTestSession(int width, int height)
    : width_(width), height_(height), folder_(makeFolder()) {
  if (folder_.empty()) {
    error_ = "no temporary folder";
    return;
  }
  if (startServer() && startBus()) startWindowManager();
}

XTestSession::~XTestSession() {
  // Taken down in reverse order. The connection is closed before the server goes, because Xlib
  // ends the whole program when a connection breaks.
  windowManager_.reset();
  if (display_) XCloseDisplay(display_);
  bus_.reset();
  server_.reset();
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

bool XTestSession::startServer() {
  // The handler holds for the whole process, not just for this connection.
  XSetErrorHandler(ignoreErrors);
  std::string screen = std::to_string(width_) + "x" + std::to_string(height_) + "x24";
  // Xvfb picks a free display and writes its number to descriptor 3; "99" becomes ":99". With
  // -noreset it keeps its state when the last client leaves.
  std::string number = startAnnouncing(server_,
                                       {"Xvfb", "-displayfd", "3", "-screen", "0", screen,
                                        "-nolisten", "tcp", "-noreset", "+extension", "XTEST"},
                                       {}, folder_ + "/xvfb.log");
  if (!server_) {
    error_ = "pipe failed";
    return false;
  }
  if (number.empty()) {
    error_ = "Xvfb did not start (is it installed?)";
    return false;
  }
  displayName_ = ":" + number;
  // Up to 100 tries 50 ms apart, about five seconds.
  for (int attempt = 0; attempt < 100 && !display_; ++attempt) {
    display_ = XOpenDisplay(displayName_.c_str());
    if (!display_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!display_) {
    error_ = "cannot open " + displayName_;
    return false;
  }
  // A desktop colour of its own, so that screenshots show where the windows are.
  XSetWindowBackground(display_, DefaultRootWindow(display_), 0x35616e);
  XClearWindow(display_, DefaultRootWindow(display_));
  XFlush(display_);
  return true;
}

bool XTestSession::startBus() {
  busAddress_ = startBusDaemon(bus_, folder_ + "/dbus.log");
  if (!bus_) {
    error_ = "pipe failed";
    return false;
  }
  if (busAddress_.empty()) error_ = "dbus-daemon did not start";
  return !busAddress_.empty();
}

bool XTestSession::startWindowManager() {
  // The environment carries the display name and bus address, so both must be known by now.
  windowManager_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"openbox", "--sm-disable"},
      environment(folder_ + "/home", folder_ + "/config"), folder_ + "/openbox.log");
  // Ready once it announces itself on the root window.
  Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
  for (int attempt = 0; attempt < 200; ++attempt) {
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    // A property not yet set also answers Success, but with no items, hence the test of the count.
    bool found = XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False,
                                    XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
                 count == 1;
    if (data) XFree(data);
    if (found) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  error_ = "openbox did not start (is it installed?)";
  return false;
}

ChildProcess::Environment XTestSession::environment(const std::string& home,
                                                    const std::string& config) const {
  std::filesystem::create_directories(home);
  std::filesystem::create_directories(config);
  std::string runtime = folder_ + "/runtime";
  std::filesystem::create_directories(runtime);
  // The XDG rules ask for a runtime folder that only its owner can enter. All programs of the
  // session share this one, while home and configuration are the caller's choice.
  chmod(runtime.c_str(), 0700);
  return {{"DISPLAY", displayName_},
          {"DBUS_SESSION_BUS_ADDRESS", busAddress_},
          {"WAYLAND_DISPLAY", std::nullopt},
          {"GDK_BACKEND", std::nullopt},
          {"XDG_SESSION_TYPE", "x11"},
          {"HOME", home},
          {"XDG_CONFIG_HOME", config},
          {"XDG_RUNTIME_DIR", runtime},
          {"GSETTINGS_BACKEND", "memory"},
          {"NO_AT_BRIDGE", "1"},
          {"LANG", "C.UTF-8"},
          {"LC_ALL", std::nullopt},
          {"TZ", "UTC"}};
}

}  // namespace tw::test
