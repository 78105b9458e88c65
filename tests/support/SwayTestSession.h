// SwayTestSession: a headless Wayland compositor (sway) and a D-Bus session bus of one test's
// own, with screenshots (grim) and a keyboard of the session's own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace tw::test {

class SwayTestSession {
 public:
  // One output of that size. extraConfig: lines added to the compositor's configuration.
  // xwayland: with the compositor's X server, which lets this process's user (root) in too.
  explicit SwayTestSession(int width = 1280, int height = 800, const std::string& extraConfig = {},
                           bool xwayland = false);
  ~SwayTestSession();
  SwayTestSession(const SwayTestSession&) = delete;
  SwayTestSession& operator=(const SwayTestSession&) = delete;

  // Whether everything started; otherwise error() says what did not.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& busAddress() const { return busAddress_; }
  const std::string& folder() const { return folder_; }

  // The environment a native Wayland program of this session runs in (no X11 display), with its
  // own home and configuration folders.
  ChildProcess::Environment environment(const std::string& home, const std::string& config) const;
  // The X display of the compositor's XWayland (":2"), "" without one.
  const std::string& xDisplay() const { return xDisplay_; }

  // The output as the compositor shows it now: 0xRRGGBB per pixel, row by row; empty when no
  // screenshot could be taken.
  struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    bool empty() const { return pixels.empty(); }
  };
  Picture screenshot(const std::string& keepAs = {}) const;
  // Types a key by its XKB keysym name (Escape, F8) on the session's keyboard, a virtual one
  // made with the session and kept, as a real keyboard is (clients bind it as they start, so
  // they hear each press); true once the compositor took the press and the release.
  bool typeKey(const std::string& name);

 private:
  int width_, height_;
  std::string folder_, runtime_, busAddress_, error_;
  std::string waylandDisplay_, xDisplay_;
  std::unique_ptr<ChildProcess> bus_;
  std::unique_ptr<ChildProcess> compositor_;
  std::unique_ptr<ChildProcess> keyboard_;
  int keyboardPipe_ = -1;
  std::size_t keysTyped_ = 0;

  bool startKeyboard();
  bool startXwayland();
};

}  // namespace tw::test
