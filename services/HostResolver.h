// HostResolver: asks, without waiting, whether a host name resolves (the network reaches it).
#pragma once

#include <functional>
#include <string>

namespace tw {

class HostResolver {
 public:
  virtual ~HostResolver() = default;
  // Calls done on the main loop with whether the name resolved. A resolver destroyed first never
  // calls it.
  virtual void resolve(const std::string& host, std::function<void(bool reachable)> done) = 0;
};

}  // namespace tw
