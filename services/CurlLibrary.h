// CurlLibrary: the libcurl functions the fetcher calls, loaded when the first transfer starts.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

namespace tw {

// libcurl brings some thirty shared libraries of its own (TLS, HTTP/2, IDN, Kerberos, LDAP, ...),
// which would double the start-up of every command even though only a subscription fetches
// anything. So no program links it: the library this build was made against is loaded by its
// name on first use, and every function is looked up once and checked, each pointer having the
// type curl.h declares for it. One object holds libcurl's global state (set up on load, cleaned
// up on destruction); the library itself stays mapped once loaded, as the TLS libraries it
// brings keep handlers of their own until the process ends.
class CurlLibrary {
 public:
  // The library and its global state, or none with why in error.
  static std::unique_ptr<CurlLibrary> load(std::string& error);
  ~CurlLibrary();
  CurlLibrary(const CurlLibrary&) = delete;
  CurlLibrary& operator=(const CurlLibrary&) = delete;

  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_global_cleanup) global_cleanup = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;

 private:
  CurlLibrary() = default;
  void* handle_ = nullptr;
  bool initialised_ = false;
};

}  // namespace tw
