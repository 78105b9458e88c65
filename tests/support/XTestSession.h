// XTestSession: an X server (Xvfb), a window manager (openbox) and a D-Bus session bus of one
// test's own.
#pragma once

#include <memory>
#include <string>

#include "tests/support/ChildProcess.h"

typedef struct _XDisplay Display;

namespace tw::test {

class XTestSession {
 public:
  // A screen of that size; a free display number is picked by the server itself.
  XTestSession(int width = 1280, int height = 800);
  ~XTestSession();
  XTestSession(const XTestSession&) = delete;
  XTestSession& operator=(const XTestSession&) = delete;

  // Whether everything started; otherwise error() says what did not.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  const std::string& displayName() const { return displayName_; }
  const std::string& busAddress() const { return busAddress_; }
  // The test's own connection to the server.
  Display* display() const { return display_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // The environment a program of this session runs in (display, bus, no Wayland), with its own
  // home and configuration folders.
  ChildProcess::Environment environment(const std::string& home, const std::string& config) const;

 private:
  bool startServer();
  bool startBus();
  bool startWindowManager();

  int width_, height_;
  std::string folder_;
  std::string displayName_;
  std::string busAddress_;
  std::string error_;
  std::unique_ptr<ChildProcess> server_;
  std::unique_ptr<ChildProcess> bus_;
  std::unique_ptr<ChildProcess> windowManager_;
  Display* display_ = nullptr;
};

}  // namespace tw::test
