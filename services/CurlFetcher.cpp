/*
 * Runs HTTP requests without blocking the main loop. fetch sets up an easy handle for the request
 * and adds it to a shared multi handle; a timer repeating every 20 ms calls poll, which moves the
 * transfers on, turns each finished one into a response and passes it to deliver. The write and
 * header callbacks fill in the response along the way. The timer starts with a transfer and stops
 * when none is left. Destroying the fetcher drops unfinished transfers without calling their
 * handlers.
 */
#include "services/CurlFetcher.h"

#include <curl/curl.h>

#include <cctype>
#include <map>
#include <string_view>

#include "base/RunLoop.h"
#include "base/Timer.h"
#include "services/CurlLibrary.h"

namespace tw {

struct CurlFetcher::Impl {
  // One request under way. curl keeps bare pointers to it, as callback data and for the error
  // text, so it has to stay at one address until its easy handle is cleaned up.
  struct Transfer {
    CURL* easy = nullptr;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    HttpResponse response;
    std::function<void(HttpResponse)> done;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    bool conditional = false;
    std::string url;
  };

  // Loaded at the first transfer (a fetcher that never fetches loads nothing).
  std::unique_ptr<CurlLibrary> curl;
  // Once set, it makes ready() fail at once, so a failed load is not tried again.
  std::string loadError;
  CURLM* multi = nullptr;
  std::map<CURL*, std::unique_ptr<Transfer>> transfers;
  std::shared_ptr<Timer> timer;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  // Hands the answer over from a fresh turn of the main loop, outside curl's and this poll's
  // frames (the receiver may open a modal alert); not at all once the fetcher is gone.
  void deliver(std::function<void(HttpResponse)> done, HttpResponse response) {
    if (!done) return;
    // The delayed call holds only this weak pointer and no pointer to the Impl, which may be gone
    // by the time it runs.
    std::weak_ptr<bool> living = alive;
    RunLoop::Global().scheduleTimer(0, false, [living, done = std::move(done), response] {
      if (living.lock()) done(response);
    });
  }

  static std::size_t write(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    std::size_t bytes = size * count;
    // The limit itself is allowed: with maxBytes 100 and 90 bytes held, a piece of 10 is kept and
    // one of 11 ends the transfer.
    if (transfer->response.body.size() + bytes > transfer->maxBytes) {
      transfer->tooLarge = true;
      return 0;  // ends the transfer
    }
    transfer->response.body.append(data, bytes);
    return bytes;
  }

  // Keeps the validators of the last answer (a redirect's own headers are replaced by the next's).
  static std::size_t header(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    std::string_view line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
      transfer->response.etag.clear();
      transfer->response.lastModified.clear();
    }
    auto colon = line.find(':');
    // Lines of no interest, such as the status line, still report their full length; curl takes
    // any other count as a failure and aborts.
    if (colon == std::string_view::npos) return size * count;
    std::string name(line.substr(0, colon));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
      value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
      value.remove_suffix(1);
    if (name == "etag") transfer->response.etag = value;
    if (name == "last-modified") transfer->response.lastModified = value;
    return size * count;
  }

  // An error text without the address itself: a subscription's address is a secret.
  static std::string withoutAddress(std::string text, const std::string& url) {
    // Searches from after "://", so that the slash found is the one that follows the host and not
    // one of the scheme's.
    auto path = url.find('/', url.find("://") == std::string::npos ? 0 : url.find("://") + 3);
    if (path == std::string::npos) return text;
    // The whole address goes first: replacing the path first would break it up and leave the
    // scheme and host in the text.
    for (std::string secret : {url, url.substr(path)}) {
      if (secret.size() <= 1) continue;
      for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret))
        text.replace(at, secret.size(), "/...");
    }
    return text;
  }

  // The library and the multi handle, loaded on first use; false (with loadError) when they
  // cannot be had.
  bool ready() {
    if (multi) return true;
    if (!loadError.empty()) return false;
    curl = CurlLibrary::load(loadError);
    if (curl) multi = curl->multi_init();
    if (curl && !multi) loadError = "the network library could not start";
    return multi != nullptr;
  }

  void poll() {
    int running = 0;
    curl->multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl->multi_info_read(multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      auto found = transfers.find(easy);
      if (found == transfers.end()) continue;
      // Taken out of the map before the erase, so that the transfer, with the error buffer curl
      // was given, outlives the cleanup of its easy handle.
      std::unique_ptr<Transfer> transfer = std::move(found->second);
      transfers.erase(found);
      // Read before the handle is removed, because the message is no longer valid after that.
      CURLcode result = message->data.result;
      curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &transfer->response.status);
      curl->multi_remove_handle(multi, easy);
      curl->easy_cleanup(easy);
      curl->slist_free_all(transfer->headers);
      HttpResponse& response = transfer->response;
      // Tested before the general failure: when write returns 0, curl reports a mere write error,
      // which would hide the real reason.
      if (transfer->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        response.error =
            "the answer is larger than " + std::to_string(transfer->maxBytes) + " bytes";
      } else if (result == CURLE_UNSUPPORTED_PROTOCOL) {
        // The address asked for has a scheme the request allows: a redirect led elsewhere.
        response.error = "the server redirected to an address that is not https (refused)";
      } else if (result == CURLE_TOO_MANY_REDIRECTS) {
        response.error = "the server redirected too many times";
      } else if (result != CURLE_OK) {
        response.error = withoutAddress(
            transfer->errorText[0] ? transfer->errorText : curl->easy_strerror(result),
            transfer->url);
      } else if (response.status == 304 && transfer->conditional) {
        // A 304 also lies in the 300 to 399 range below, so it has to be recognised first. It
        // counts as success, with an empty body expected and notModified set.
        response.ok = true;
        response.notModified = true;
      } else if (response.status >= 300 && response.status < 400) {
        response.error = "the server redirected to an address that is not https (refused)";
      } else if (response.status != 200) {
        response.error = "the server answered " + std::to_string(response.status);
      } else {
        response.ok = true;
      }
      if (!response.ok) response.body.clear();
      deliver(std::move(transfer->done), std::move(response));
    }
    if (transfers.empty() && timer) {
      timer->invalidate();
      timer.reset();
    }
  }
};

CurlFetcher::CurlFetcher() : impl_(std::make_unique<Impl>()) {}

CurlFetcher::~CurlFetcher() {
  impl_->alive.reset();
  if (impl_->timer) impl_->timer->invalidate();
  if (!impl_->multi) return;
  CurlLibrary& curl = *impl_->curl;
  // Each easy handle leaves the multi handle before it is cleaned up, and its header list is freed
  // only once no handle uses it. The multi handle goes last.
  for (auto& [easy, transfer] : impl_->transfers) {
    curl.multi_remove_handle(impl_->multi, easy);
    curl.easy_cleanup(easy);
    curl.slist_free_all(transfer->headers);
  }
  impl_->transfers.clear();
  curl.multi_cleanup(impl_->multi);
}

void CurlFetcher::fetch(const HttpRequest& request, std::function<void(HttpResponse)> done) {
  auto transfer = std::make_unique<Impl::Transfer>();
  transfer->maxBytes = request.maxBytes;
  transfer->done = std::move(done);
  CURL* easy = impl_->ready() ? impl_->curl->easy_init() : nullptr;
  if (!easy) {
    HttpResponse response;
    response.error =
        impl_->loadError.empty() ? "the network library could not start" : impl_->loadError;
    // Even an immediate failure is delivered later, so the handler does not run inside fetch.
    impl_->deliver(std::move(transfer->done), std::move(response));
    return;
  }
  CurlLibrary& curl = *impl_->curl;
  transfer->easy = easy;
  transfer->url = request.url;
  curl.easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  // allowsHttp covers just the address asked for; a redirect has to lead to https in either case.
  curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, request.allowsHttp ? "https,http" : "https");
  curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl.easy_setopt(easy, CURLOPT_MAXREDIRS, 3L);
  curl.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!request.caFile.empty()) curl.easy_setopt(easy, CURLOPT_CAINFO, request.caFile.c_str());
  // curl takes whole milliseconds as a long: 2.5 seconds become 2500.
  curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutSeconds * 1000));
  if (request.connectTimeoutSeconds > 0)
    curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(request.connectTimeoutSeconds * 1000));
  if (!request.ifNoneMatch.empty())
    transfer->headers =
        curl.slist_append(transfer->headers, ("If-None-Match: " + request.ifNoneMatch).c_str());
  if (!request.ifModifiedSince.empty())
    transfer->headers = curl.slist_append(
        transfer->headers, ("If-Modified-Since: " + request.ifModifiedSince).c_str());
  transfer->conditional = transfer->headers != nullptr;
  if (transfer->headers) curl.easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
  curl.easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::header);
  curl.easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
  curl.easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  // Lets curl give up early when the server announces a larger size; write still counts the bytes
  // for answers that announce none.
  curl.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
  curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl.easy_setopt(easy, CURLOPT_USERAGENT, "Tidewell");
  curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::write);
  curl.easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
  // The move changes the owner and not the object, so the pointers given to curl stay right. The
  // entry is made before curl gets the handle, since poll passes over handles it does not find in
  // the map.
  impl_->transfers.emplace(easy, std::move(transfer));
  curl.multi_add_handle(impl_->multi, easy);
  if (!impl_->timer) {
    Impl* impl = impl_.get();
    impl_->timer = RunLoop::Global().scheduleTimer(0.02, true, [impl] { impl->poll(); });
  }
}

}  // namespace tw
