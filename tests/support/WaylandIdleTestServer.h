// WaylandIdleTestServer: a Wayland compositor of the tests' own that offers only a seat and the
// idle notifier (ext-idle-notify-v1), and says idle and active again when the test asks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tw::test {

// No compositor packaged for Debian 12 offers ext_idle_notifier_v1 (sway 1.7 and the other
// wlroots 0.15 compositors do not): this one, on libwayland-server, runs on a thread of its own
// with its socket in a folder of the test's (an absolute socket path, so that nothing of the
// environment is changed). The requests it heard can be read; everything it sends is sent on its
// thread.
class WaylandIdleTestServer {
 public:
  // offerNotifier false: a seat only, as a compositor without the protocol.
  WaylandIdleTestServer(const std::string& folder, bool offerNotifier = true);
  ~WaylandIdleTestServer();
  WaylandIdleTestServer(const WaylandIdleTestServer&) = delete;
  WaylandIdleTestServer& operator=(const WaylandIdleTestServer&) = delete;

  bool ok() const { return !socket_.empty(); }
  // What a client connects to (wl_display_connect takes an absolute path).
  const std::string& socket() const { return socket_; }

  // The timeouts (milliseconds) of the idle notifications clients asked for and still hold.
  std::vector<std::uint32_t> notifications() const;
  // Tells every notification's client that its seat is idle, or active again.
  void sendIdled();
  void sendResumed();
  // Ends every client's connection, as a compositor that quits.
  void disconnectClients();

  struct Impl;  // named by the protocol's call-backs

 private:
  std::unique_ptr<Impl> impl_;
  std::string socket_;
};

}  // namespace tw::test
