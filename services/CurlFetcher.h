// CurlFetcher: HTTPS fetches through libcurl's multi interface, driven by the main loop.
#pragma once

#include <memory>

#include "services/HttpFetcher.h"

namespace tw {

// libcurl's multi interface, driven by a short repeating timer of the main loop while transfers
// run, with the server's certificate and name checked.
class CurlFetcher : public HttpFetcher {
 public:
  CurlFetcher();
  ~CurlFetcher() override;
  CurlFetcher(const CurlFetcher&) = delete;
  CurlFetcher& operator=(const CurlFetcher&) = delete;
  void fetch(const HttpRequest& request, std::function<void(HttpResponse)> done) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tw
