// GioHostResolver: host lookups through GIO's asynchronous resolver.
#pragma once

#include <memory>

#include "services/HostResolver.h"

namespace tw {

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
