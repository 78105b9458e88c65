/*
 * Builds a whole desktop session in the constructor, each step relying on those before: a
 * temporary folder, sway's configuration, a bus daemon, sway itself, a first screenshot, the
 * keyboard and, if asked for, XWayland. A step that fails writes error_ and ends the constructor,
 * so a session can exist half built; screenshot and typeKey test for that and report failure.
 * Screenshots run grim as a child and read its PNG back, while keys go through a named pipe to a
 * helper whose log carries the answers. The destructor stops the processes before it deletes the
 * folder they use.
 */
#include "tests/support/SwayTestSession.h"

#include <cairo.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/TestEnvironment.h"
#include "tests/support/UnprivilegedChild.h"
#include "tests/support/WaitUntil.h"

// X11 last: its macros (None, Status, Bool) clash with names in the headers above.
#include <X11/Xlib.h>

namespace tw::test {
namespace {

std::string makeFolder() {
  // mkdtemp writes the real name over the X's in pattern, so pattern is the result.
  std::string pattern = (std::filesystem::temp_directory_path() / "tidewell-sway-XXXXXX").string();
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

}  // namespace

SwayTestSession::SwayTestSession(int width, int height, const std::string& extraConfig,
                                 bool xwayland)
    : width_(width), height_(height), folder_(makeFolder()) {
  if (folder_.empty()) {
    error_ = "no temporary folder";
    return;
  }
  // sway refuses to run as root: as root the compositor runs as the user without privileges,
  // which must reach its configuration and own its runtime folder.
  bool root = geteuid() == 0;
  // nobody points into storage that getpwnam owns and is used until argv is built, so no other
  // user lookup may come in between.
  const passwd* nobody = root ? getpwnam("nobody") : nullptr;
  if (root && !nobody) {
    error_ = "no user 'nobody' to run sway as";
    return;
  }
  // mkdtemp makes the folder 0700, which would keep nobody from reaching the configuration inside.
  chmod(folder_.c_str(), 0755);
  runtime_ = folder_ + "/runtime";
  std::filesystem::create_directories(runtime_);
  chmod(runtime_.c_str(), 0700);
  if (root && chown(runtime_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
    error_ = "cannot hand the runtime folder to nobody";
    return;
  }
  std::string config = folder_ + "/sway.config";
  {
    // The block closes the file, so all of it is written before sway reads it. sway picks the X
    // display number itself, which is why a command run by sway has to write $DISPLAY to a file
    // for startXwayland.
    std::ofstream out(config);
    out << "output HEADLESS-1 resolution " << width << "x" << height << " position 0 0\n"
        << "default_border none\ndefault_floating_border none\nfocus_follows_mouse no\n"
        << (xwayland ? "xwayland enable\nexec sh -c 'echo $DISPLAY > " + runtime_ + "/x-display'\n"
                     : std::string("xwayland disable\n"))
        << extraConfig << "\n";
  }
  chmod(config.c_str(), 0644);

  busAddress_ = startBusDaemon(bus_, folder_ + "/dbus.log");
  if (busAddress_.empty()) {
    error_ = "dbus-daemon did not start";
    return;
  }
  std::vector<std::string> argv{"sway", "--config", config};
  // setpriv changes the user and then becomes sway, so compositor_ still holds sway's own process.
  if (root)
    argv.insert(argv.begin(), {"setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
                               "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups"});
  compositor_ = std::make_unique<ChildProcess>(
      argv,
      ChildProcess::Environment{{"XDG_RUNTIME_DIR", runtime_},
                                {"HOME", folder_},
                                {"WLR_BACKENDS", "headless"},
                                {"WLR_LIBINPUT_NO_DEVICES", "1"},
                                {"WLR_RENDERER", "pixman"},
                                {"WAYLAND_DISPLAY", std::nullopt},
                                {"DISPLAY", std::nullopt},
                                {"DBUS_SESSION_BUS_ADDRESS", busAddress_}},
      folder_ + "/sway.log");
  // Ready once its socket is there and an output can be shot.
  for (int attempt = 0; attempt < 200 && waylandDisplay_.empty(); ++attempt) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(runtime_, ignored)) {
      std::string name = entry.path().filename().string();
      // Takes wayland-1 but not the lock file wayland-1.lock beside it.
      if (name.rfind("wayland-", 0) == 0 && name.find('.') == std::string::npos)
        waylandDisplay_ = name;
    }
    if (waylandDisplay_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  if (waylandDisplay_.empty()) {
    error_ = "sway did not start (is it installed?), see " + folder_ + "/sway.log";
    return;
  }
  bool shot = false;
  for (int attempt = 0; attempt < 100 && !shot; ++attempt) {
    // The socket can exist before the output does, so only a picture proves that sway draws;
    // screenshot needs waylandDisplay_, which is set by now.
    shot = !screenshot().empty();
    if (!shot) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!shot) {
    error_ = "grim took no screenshot of the output (is it installed?)";
    return;
  }
  if (!startKeyboard()) {
    error_ = "the session's keyboard did not start, see " + folder_ + "/keyboard.log";
    return;
  }
  if (xwayland && !startXwayland())
    error_ = "sway's XWayland did not start (is the xwayland package installed?), see " + folder_ +
             "/sway.log";
}

bool SwayTestSession::startXwayland() {
  std::string display;
  if (!waitUntil(
          [&] {
            // The file may be missing or still empty when sway has just started; getline then
            // fails and the wait goes on.
            std::istringstream text(readText(runtime_ + "/x-display"));
            return std::getline(text, display) && !display.empty();
          },
          10))
    return false;
  // XWayland lets in its own user only: that user lets this process's user in too, as `xhost
  // +si:localuser:NAME` would, once the server answers.
  std::string user;
  if (const passwd* self = getpwuid(geteuid())) user = self->pw_name;
  std::string type = "localuser";
  bool admitted = waitUntil(
      [&] {
        std::string ignored;
        int status = runUnprivileged(
            [&](std::string&) {
              Display* x = XOpenDisplay(display.c_str());
              if (!x) return 1;
              XServerInterpretedAddress address{};
              // The lengths leave out the terminating zero: localuser with root gives 9 and 4.
              address.typelength = static_cast<int>(type.size());
              address.valuelength = static_cast<int>(user.size());
              address.type = type.data();
              address.value = user.data();
              XHostAddress host{FamilyServerInterpreted, static_cast<int>(sizeof address),
                                reinterpret_cast<char*>(&address)};
              XAddHost(x, &host);
              XSync(x, False);
              XCloseDisplay(x);
              return 0;
            },
            ignored);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
      },
      10);
  if (admitted) xDisplay_ = display;
  return admitted;
}

bool SwayTestSession::startKeyboard() {
#ifdef TIDEWELL_WAYLAND_KEYBOARD
  // Before any client starts, so that every client binds it with its seat.
  std::string pipe = folder_ + "/keyboard.pipe";
  if (mkfifo(pipe.c_str(), 0600) != 0) return false;
  // Opening for reading and writing does not wait for a reader, as write-only would, and keeps a
  // writer on the pipe so that the helper sees no end of file between keys.
  keyboardPipe_ = open(pipe.c_str(), O_RDWR | O_CLOEXEC);
  if (keyboardPipe_ < 0) return false;
  std::string log = folder_ + "/keyboard.log";
  keyboard_ =
      std::make_unique<ChildProcess>(std::vector<std::string>{TIDEWELL_WAYLAND_KEYBOARD, pipe},
                                     environment(folder_ + "/home", folder_ + "/config"), log);
  return waitUntil([&] { return readText(log).find("ready\n") != std::string::npos; }, 10);
#else
  // Without the helper the session still counts as started, but keyboardPipe_ stays -1 and typeKey
  // answers false.
  return true;
#endif
}

SwayTestSession::~SwayTestSession() {
  if (keyboardPipe_ >= 0) {
    static const char quit[] = "quit\n";
    [[maybe_unused]] auto written = write(keyboardPipe_, quit, sizeof quit - 1);
    if (keyboard_) keyboard_->waitExit(2);
    close(keyboardPipe_);
  }
  // Clients go before the servers they talk to, and all of them before the folder; left to the
  // member destructors, they would end only after remove_all.
  keyboard_.reset();
  compositor_.reset();
  bus_.reset();
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

ChildProcess::Environment SwayTestSession::environment(const std::string& home,
                                                       const std::string& config) const {
  std::filesystem::create_directories(home);
  std::filesystem::create_directories(config);
  return {{"WAYLAND_DISPLAY", waylandDisplay_},
          {"XDG_RUNTIME_DIR", runtime_},
          {"DISPLAY", std::nullopt},
          {"GDK_BACKEND", std::nullopt},
          {"TIDEWELL_BACKEND", std::nullopt},
          {"XDG_SESSION_TYPE", "wayland"},
          {"XDG_CURRENT_DESKTOP", "sway"},
          {"DBUS_SESSION_BUS_ADDRESS", busAddress_},
          {"HOME", home},
          {"XDG_CONFIG_HOME", config},
          {"GSETTINGS_BACKEND", "memory"},
          {"NO_AT_BRIDGE", "1"},
          {"LANG", "C.UTF-8"},
          {"LC_ALL", std::nullopt},
          {"TZ", "UTC"}};
}

SwayTestSession::Picture SwayTestSession::screenshot(const std::string& keepAs) const {
  Picture picture;
  if (waylandDisplay_.empty()) return picture;
  std::string path = keepAs.empty() ? folder_ + "/shot.png" : keepAs;
  ChildProcess grim({"grim", path}, environment(folder_ + "/home", folder_ + "/config"));
  auto status = grim.waitExit(10);
  if (!status || *status != 0) return picture;
  cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
  // For a bad file cairo returns a surface in an error state, not null, so it is destroyed on
  // every path from here.
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    picture.width = cairo_image_surface_get_width(image);
    picture.height = cairo_image_surface_get_height(image);
    int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    picture.pixels.reserve(std::size_t(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
      // Rows may be padded, so each one starts at y times the stride in bytes, not at y times the
      // width.
      auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
      // The mask drops the top byte: 0xff336699 becomes 0x336699.
      for (int x = 0; x < picture.width; ++x) picture.pixels.push_back(row[x] & 0xffffff);
    }
  }
  cairo_surface_destroy(image);
  return picture;
}

bool SwayTestSession::typeKey(const std::string& name) {
  // A space or a line break in the name would change the line the helper reads.
  if (keyboardPipe_ < 0 || name.empty() || name.find_first_of(" \n") != std::string::npos)
    return false;
  std::string line = "key " + name + "\n";
  if (write(keyboardPipe_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
    return false;
  // The keyboard answers each line once the compositor has taken it; its first line is "ready".
  std::size_t answer = ++keysTyped_;
  std::string reply;
  bool answered = waitUntil(
      [&] {
        std::istringstream lines(readText(folder_ + "/keyboard.log"));
        for (std::size_t i = 0; i <= answer; ++i)
          if (!std::getline(lines, reply)) return false;
        return true;
      },
      10);
  return answered && reply == "ok";
}

}  // namespace tw::test
