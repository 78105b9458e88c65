/*
 * Opens libcurl at run time and fills a table of function pointers from it. Loading goes in order:
 * open the library, look up every name, then start libcurl's global state; a failure at any step
 * gives null and a reason in error. The destructor undoes only the steps that were reached.
 */
#include "services/CurlLibrary.h"

#include <dlfcn.h>

namespace tw {
namespace {

// The shared library of libcurl by its ABI's name, which has been 4 since 2006 (Debian's
// libcurl4, the one the build's libcurl4-openssl-dev belongs to).
constexpr const char* kLibrary = "libcurl.so.4";

template <typename Function>
bool bind(void* handle, const char* name, Function& slot, std::string& missing) {
  slot = reinterpret_cast<Function>(::dlsym(handle, name));
  // Collects names rather than stopping at the first, so one error lists them all, as in
  // "curl_multi_init, curl_easy_init".
  if (!slot) missing += missing.empty() ? name : std::string(", ") + name;
  return slot != nullptr;
}

}  // namespace

std::unique_ptr<CurlLibrary> CurlLibrary::load(std::string& error) {
  // Never unloaded (see the class): a second load is a look-up of what is mapped already.
  void* handle = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) {
    // dlerror may return null; the library's name then stands in for the reason.
    const char* why = ::dlerror();
    error = std::string("the network library could not be loaded (") + (why ? why : kLibrary) + ")";
    return nullptr;
  }
  std::unique_ptr<CurlLibrary> library(new CurlLibrary);
  // Stored at once, so that on the early returns below the destructor closes the handle.
  library->handle_ = handle;
  std::string missing;
  CurlLibrary& l = *library;
  bind(handle, "curl_global_init", l.global_init, missing);
  bind(handle, "curl_global_cleanup", l.global_cleanup, missing);
  bind(handle, "curl_multi_init", l.multi_init, missing);
  bind(handle, "curl_multi_cleanup", l.multi_cleanup, missing);
  bind(handle, "curl_multi_add_handle", l.multi_add_handle, missing);
  bind(handle, "curl_multi_remove_handle", l.multi_remove_handle, missing);
  bind(handle, "curl_multi_perform", l.multi_perform, missing);
  bind(handle, "curl_multi_info_read", l.multi_info_read, missing);
  bind(handle, "curl_easy_init", l.easy_init, missing);
  bind(handle, "curl_easy_cleanup", l.easy_cleanup, missing);
  bind(handle, "curl_easy_setopt", l.easy_setopt, missing);
  bind(handle, "curl_easy_getinfo", l.easy_getinfo, missing);
  bind(handle, "curl_easy_strerror", l.easy_strerror, missing);
  bind(handle, "curl_slist_append", l.slist_append, missing);
  bind(handle, "curl_slist_free_all", l.slist_free_all, missing);
  if (!missing.empty()) {
    error = std::string("the network library ") + kLibrary + " lacks " + missing;
    return nullptr;
  }
  // Must follow the check above: global_init is null if its name was not found.
  if (l.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    error = "the network library could not start";
    return nullptr;
  }
  // Set only after success, so the destructor never calls global_cleanup for a start that failed
  // or through a null pointer.
  l.initialised_ = true;
  return library;
}

CurlLibrary::~CurlLibrary() {
  if (initialised_) global_cleanup();
  if (handle_) ::dlclose(handle_);
}

}  // namespace tw
