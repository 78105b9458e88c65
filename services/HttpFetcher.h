// HttpFetcher: fetches a page over HTTPS without blocking the main loop.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tw {

struct HttpRequest {
  std::string url;                 // https only; redirects are followed to https only
  double timeoutSeconds = 10;      // for the whole transfer
  std::size_t maxBytes = 1 << 20;  // a longer answer is refused
  std::string caFile;  // certificates to trust instead of the system's ("": the system's)
  double connectTimeoutSeconds = 0;  // for the connection alone (0: within the whole's limit)
  bool allowsHttp = false;      // an http:// address is fetched (redirects still go to https only)
  std::string ifNoneMatch;      // an ETag: the server may answer 304 when it is still current
  std::string ifModifiedSince;  // a Last-Modified text, likewise
};

struct HttpResponse {
  bool ok = false;  // a complete answer with status 200, or 304 to a conditional request
  long status = 0;
  bool notModified = false;  // 304: what the request's validators name is still current
  std::string body;
  std::string etag;          // the answer's ETag ("" when none)
  std::string lastModified;  // its Last-Modified
  std::string error;         // why not, when not ok
};

class HttpFetcher {
 public:
  virtual ~HttpFetcher() = default;
  // Calls done on the main loop when the transfer ends. A fetcher destroyed first ends its
  // transfers without calling.
  virtual void fetch(const HttpRequest& request, std::function<void(HttpResponse)> done) = 0;
};

}  // namespace tw
