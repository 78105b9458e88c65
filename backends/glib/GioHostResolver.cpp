/*
 * Answers whether a host name resolves, always from the run loop and never inside resolve. Names
 * known to be invalid take a zero-delay timer, others GIO's resolver; both paths hold a weak
 * reference to alive_, so no answer is given once the resolver object is gone.
 */
#include "backends/glib/GioHostResolver.h"

#include <gio/gio.h>

#include <algorithm>
#include <cctype>

#include "base/RunLoop.h"

namespace tw {
namespace {

// Ignores case and trailing dots: "Foo.INVALID." becomes "foo.invalid" and matches, while
// "notinvalid" does not, since the suffix includes its dot. An empty name counts as invalid.
bool isInvalidName(std::string host) {
  std::transform(host.begin(), host.end(), host.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  while (!host.empty() && host.back() == '.') host.pop_back();
  return host.empty() || host == "invalid" ||
         (host.size() > 8 && host.compare(host.size() - 8, 8, ".invalid") == 0);
}

}  // namespace

struct GioHostResolver::Lookup {
  std::weak_ptr<bool> alive;
  std::function<void(bool)> done;
};

GioHostResolver::GioHostResolver()
    : alive_(std::make_shared<bool>(true)), cancellable_(g_cancellable_new()) {}

GioHostResolver::~GioHostResolver() {
  *alive_ = false;
  // Cancelled lookups still call back, later, and that callback frees their Lookup.
  g_cancellable_cancel(G_CANCELLABLE(cancellable_));
  g_object_unref(cancellable_);
}

void GioHostResolver::resolve(const std::string& host, std::function<void(bool reachable)> done) {
  if (isInvalidName(host)) {
    std::weak_ptr<bool> alive = alive_;
    RunLoop::Global().scheduleTimer(0, false, [alive, done = std::move(done)] {
      if (alive.lock()) done(false);
    });
    return;
  }
  auto* lookup = new Lookup{alive_, std::move(done)};
  GResolver* resolver = g_resolver_get_default();
  g_resolver_lookup_by_name_async(
      resolver, host.c_str(), G_CANCELLABLE(cancellable_),
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Lookup> lookup(static_cast<Lookup*>(data));
        GError* error = nullptr;
        GList* addresses = g_resolver_lookup_by_name_finish(G_RESOLVER(source), result, &error);
        bool reachable = addresses != nullptr;
        if (addresses) g_resolver_free_addresses(addresses);
        bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        if (error) g_error_free(error);
        // Only the reference's existence counts here, not the bool it points to.
        if (!cancelled && lookup->alive.lock()) lookup->done(reachable);
      },
      lookup);
  g_object_unref(resolver);
}

}  // namespace tw
