/*
 * Makes a throwaway certificate with openssl, writes a Python script around the test's handler and
 * runs it as a child process. The script reports its port through a file in the shared folder,
 * which the constructor polls.
 */
#include "tests/support/LocalHttpsServer.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "base/FileSystem.h"

namespace tw::test {

namespace {

constexpr const char* kPreamble = R"(
import hashlib, http.server, os, ssl, socketserver, sys, threading, time
folder = sys.argv[3]
)";

// Port 0 lets the system choose. The number is written to a temporary name and then renamed, so
// the poller cannot read a half-written file.
constexpr const char* kServe = R"(
class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
server = Server(('127.0.0.1', 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(folder + '/port.tmp', 'w') as f:
    f.write(str(server.server_address[1]))
os.rename(folder + '/port.tmp', folder + '/port')
threading.Timer(120, server.shutdown).start()
server.serve_forever()
)";

}  // namespace

LocalHttpsServer::LocalHttpsServer(const std::string& handler) {
  std::string command =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
      "-subj /CN=localhost -addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout '" +
      folder_.file("key.pem") + "' -out '" + folder_.file("cert.pem") + "' >/dev/null 2>&1";
  // Leaves port_ empty, which ok() reports as failure.
  if (std::system(command.c_str()) != 0) return;
  folder_.write("server.py", std::string(kPreamble) + handler + kServe);
  process_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"python3", folder_.file("server.py"), folder_.file("cert.pem"),
                               folder_.file("key.pem"), folder_.path()},
      ChildProcess::Environment{}, folder_.file("server.log"));
  // Waits at most 400 × 25 ms, or 10 seconds; without the file port_ stays empty.
  for (int i = 0; i < 400 && !FileSystem::exists(folder_.file("port")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  port_ = FileSystem::readFile(folder_.file("port")).value_or("");
}

LocalHttpsServer::~LocalHttpsServer() = default;

}  // namespace tw::test
