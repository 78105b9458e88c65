/*
 * Runs a small compositor on one thread and lets the test's thread steer it. Bind and request
 * handlers run on the server's thread and record each notification object under a mutex. The calls
 * that send or disconnect only queue a closure and wake the event loop through an eventfd, so they
 * return before anything has reached a client. Wayland objects are touched from another thread
 * only before the server's thread starts and after it has been joined.
 */
#include "tests/support/WaylandIdleTestServer.h"

#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-server.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

#include "ext-idle-notify-v1-server-protocol.h"

namespace tw::test {

struct WaylandIdleTestServer::Impl {
  wl_display* display = nullptr;
  wl_event_loop* loop = nullptr;
  int wake = -1;
  wl_event_source* wakeSource = nullptr;
  std::atomic<bool> stop{false};
  std::thread thread;

  mutable std::mutex mutex;
  std::deque<std::function<void()>> tasks;  // run on the server's thread
  struct Notification {
    wl_resource* resource;
    std::uint32_t timeout;
  };
  std::vector<Notification> notifications;  // guarded by mutex

  // Runs the task on the server's thread.
  void post(std::function<void()> task) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      tasks.push_back(std::move(task));
    }
    // Written after the task is queued, so that the wake-up finds it. An eventfd takes an 8-byte
    // number and adds it to its counter.
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = write(wake, &one, sizeof one);
  }
  void forget(wl_resource* resource) {
    std::lock_guard<std::mutex> lock(mutex);
    notifications.erase(
        std::remove_if(notifications.begin(), notifications.end(),
                       [&](const Notification& n) { return n.resource == resource; }),
        notifications.end());
  }
};

namespace {

using Impl = WaylandIdleTestServer::Impl;

void destroyResource(wl_client*, wl_resource* resource) {
  wl_resource_destroy(resource);
}

const struct ext_idle_notification_v1_interface kNotification = {destroyResource};

void getIdleNotification(wl_client* client, wl_resource* notifier, uint32_t id, uint32_t timeout,
                         wl_resource*) {
  auto* impl = static_cast<Impl*>(wl_resource_get_user_data(notifier));
  wl_resource* resource = wl_resource_create(client, &ext_idle_notification_v1_interface, 1, id);
  if (!resource) {
    wl_client_post_no_memory(client);
    return;
  }
  // The hook runs however the object ends, by the client's destroy request or with its connection,
  // so the list keeps no pointer to a dead resource.
  wl_resource_set_implementation(resource, &kNotification, impl, [](wl_resource* resource) {
    static_cast<Impl*>(wl_resource_get_user_data(resource))->forget(resource);
  });
  std::lock_guard<std::mutex> lock(impl->mutex);
  impl->notifications.push_back({resource, timeout});
}

const struct ext_idle_notifier_v1_interface kNotifier = {destroyResource, getIdleNotification};

void bindNotifier(wl_client* client, void* data, uint32_t version, uint32_t id) {
  wl_resource* resource =
      wl_resource_create(client, &ext_idle_notifier_v1_interface, std::min(version, 1u), id);
  if (!resource) {
    wl_client_post_no_memory(client);
    return;
  }
  // No destroy hook here: a notification holds impl itself, not the notifier, and so outlives the
  // notifier it was asked from.
  wl_resource_set_implementation(resource, &kNotifier, data, nullptr);
}

// A seat with no devices: enough to name the seat an idle notification is for.
const struct wl_seat_interface kSeat = {[](wl_client*, wl_resource*, uint32_t) {},
                                        [](wl_client*, wl_resource*, uint32_t) {},
                                        [](wl_client*, wl_resource*, uint32_t) {}, destroyResource};

void bindSeat(wl_client* client, void*, uint32_t version, uint32_t id) {
  wl_resource* resource = wl_resource_create(client, &wl_seat_interface, std::min(version, 5u), id);
  if (!resource) {
    wl_client_post_no_memory(client);
    return;
  }
  wl_resource_set_implementation(resource, &kSeat, nullptr, nullptr);
  wl_seat_send_capabilities(resource, 0);
  // The name event came with version 2 of wl_seat; a client bound at version 1 gets the
  // capabilities alone.
  if (version >= WL_SEAT_NAME_SINCE_VERSION) wl_seat_send_name(resource, "seat0");
}

}  // namespace

WaylandIdleTestServer::WaylandIdleTestServer(const std::string& folder, bool offerNotifier)
    : impl_(std::make_unique<Impl>()) {
  impl_->display = wl_display_create();
  // Each early return leaves socket_ empty, which is what ok() tests, and the destructor copes
  // with a half-built server.
  if (!impl_->display) return;
  impl_->loop = wl_display_get_event_loop(impl_->display);
  std::string path = folder + "/idle-test-compositor";
  if (wl_display_add_socket(impl_->display, path.c_str()) != 0) return;
  wl_global_create(impl_->display, &wl_seat_interface, 5, nullptr, bindSeat);
  if (offerNotifier)
    wl_global_create(impl_->display, &ext_idle_notifier_v1_interface, 1, impl_.get(), bindNotifier);
  impl_->wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (impl_->wake < 0) return;
  impl_->wakeSource = wl_event_loop_add_fd(
      impl_->loop, impl_->wake, WL_EVENT_READABLE,
      [](int fd, uint32_t, void* data) {
        auto* impl = static_cast<Impl*>(data);
        std::uint64_t count = 0;
        // Reading sets the counter back to zero, or the loop would wake again at once. Posts can
        // merge: two before this read give a count of 2 and one call that runs both tasks.
        [[maybe_unused]] auto read = ::read(fd, &count, sizeof count);
        std::deque<std::function<void()>> tasks;
        {
          std::lock_guard<std::mutex> lock(impl->mutex);
          tasks.swap(impl->tasks);
        }
        // Run with the mutex released: the tasks lock it themselves, directly or through forget()
        // when a client is destroyed, and would otherwise deadlock.
        for (auto& task : tasks) task();
        return 0;
      },
      impl_.get());
  impl_->thread = std::thread([impl = impl_.get()] {
    while (!impl->stop) {
      // The time limit is what lets the loop notice stop, as the destructor does not write to the
      // eventfd; joining can therefore take about 50 ms.
      wl_event_loop_dispatch(impl->loop, 50);
      // Events sent by handlers and tasks sit in the clients' buffers until they are flushed.
      wl_display_flush_clients(impl->display);
    }
  });
  socket_ = path;
}

WaylandIdleTestServer::~WaylandIdleTestServer() {
  impl_->stop = true;
  // After the join this thread alone uses the display. The source goes before the display that
  // owns its loop, and destroying the clients still calls forget(), so impl_ must live until then.
  if (impl_->thread.joinable()) impl_->thread.join();
  if (impl_->wakeSource) wl_event_source_remove(impl_->wakeSource);
  if (impl_->display) {
    wl_display_destroy_clients(impl_->display);
    wl_display_destroy(impl_->display);
  }
  if (impl_->wake >= 0) close(impl_->wake);
}

std::vector<std::uint32_t> WaylandIdleTestServer::notifications() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  std::vector<std::uint32_t> timeouts;
  for (const auto& notification : impl_->notifications) timeouts.push_back(notification.timeout);
  return timeouts;
}

void WaylandIdleTestServer::sendIdled() {
  impl_->post([impl = impl_.get()] {
    std::lock_guard<std::mutex> lock(impl->mutex);
    for (const auto& notification : impl->notifications)
      ext_idle_notification_v1_send_idled(notification.resource);
  });
}

void WaylandIdleTestServer::sendResumed() {
  impl_->post([impl = impl_.get()] {
    std::lock_guard<std::mutex> lock(impl->mutex);
    for (const auto& notification : impl->notifications)
      ext_idle_notification_v1_send_resumed(notification.resource);
  });
}

void WaylandIdleTestServer::disconnectClients() {
  impl_->post([impl = impl_.get()] {
    // Collected first, because destroying a client unlinks it from the list being walked.
    std::vector<wl_client*> clients;
    wl_client* client = nullptr;
    wl_list* list = wl_display_get_client_list(impl->display);
    wl_client_for_each(client, list) clients.push_back(client);
    for (wl_client* each : clients) wl_client_destroy(each);
  });
}

}  // namespace tw::test
