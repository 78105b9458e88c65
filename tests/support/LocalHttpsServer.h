// LocalHttpsServer: an HTTPS server of a test's own on 127.0.0.1, with a certificate made for it.
#pragma once

#include <memory>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"

namespace tw::test {

// Runs Python handler code (it defines the class Handler, a BaseHTTPRequestHandler, and may use
// `folder`, the server's own folder, and the modules the server imports) behind a threading
// HTTPS server on a port the system picks; the server ends by itself after two minutes.
class LocalHttpsServer {
 public:
  explicit LocalHttpsServer(const std::string& handler);
  ~LocalHttpsServer();
  LocalHttpsServer(const LocalHttpsServer&) = delete;
  LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

  // False when openssl or python3 could not make or start it.
  bool ok() const { return !port_.empty(); }
  const std::string& port() const { return port_; }
  // The certificate to trust for it (for 127.0.0.1 and localhost).
  std::string caFile() const { return folder_.file("cert.pem"); }
  // A file in the server's folder, which the handler reads as folder + '/' + name.
  std::string file(const std::string& name) const { return folder_.file(name); }
  void write(const std::string& name, const std::string& text) { folder_.write(name, text); }

 private:
  TempDir folder_;
  std::unique_ptr<ChildProcess> process_;
  std::string port_;
};

}  // namespace tw::test
