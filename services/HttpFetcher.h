// HttpFetcher: fetches a page over HTTPS without blocking the main loop.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace tw {

struct HttpRequest {
  std::string url;                 // https only; redirects are followed to https only
  double timeoutSeconds = 10;      // for the whole transfer
  std::size_t maxBytes = 1 << 20;  // a longer answer is refused
  std::string caFile;  // certificates to trust instead of the system's ("": the system's)
};

struct HttpResponse {
  bool ok = false;  // a complete answer with status 200
  long status = 0;
  std::string body;
  std::string error;  // why not, when not ok
};

class HttpFetcher {
 public:
  virtual ~HttpFetcher() = default;
  // Calls done on the main loop when the transfer ends. A fetcher destroyed first ends its
  // transfers without calling.
  virtual void fetch(const HttpRequest& request, std::function<void(HttpResponse)> done) = 0;
};

}  // namespace tw
