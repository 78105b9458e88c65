// HostResolver: asks, without waiting, whether a host name resolves (the network reaches it).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tw {

class HostResolver {
 public:
  virtual ~HostResolver() = default;
  // Calls done on the main loop with whether the name resolved. A resolver destroyed first never
  // calls it.
  virtual void resolve(const std::string& host, std::function<void(bool reachable)> done) = 0;
};

// GIO's asynchronous resolver. Names under ".invalid" never resolve and are answered at once,
// without asking the network.
class GioHostResolver : public HostResolver {
 public:
  GioHostResolver();
  ~GioHostResolver() override;
  GioHostResolver(const GioHostResolver&) = delete;
  GioHostResolver& operator=(const GioHostResolver&) = delete;
  void resolve(const std::string& host, std::function<void(bool reachable)> done) override;

 private:
  struct Lookup;
  std::shared_ptr<bool> alive_;
  void* cancellable_;  // GCancellable
};

}  // namespace tw
