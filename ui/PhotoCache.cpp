/*
 * Looks photos up by their bytes and decodes on a miss, either at once in the calling thread or
 * through a queue served by one worker thread. A caller that meets an unfinished entry can leave a
 * callback in it; the worker fills the entry and posts the callbacks to the main thread. mutex_
 * guards the entries, the queue and the counters, and is released around each decode so that
 * lookups need not wait for it.
 */
#include "ui/PhotoCache.h"

#include <vector>

#include "base/RunLoop.h"

namespace tw {

PhotoCache::PhotoCache(const ImageDecoder& decoder, bool background)
    : decoder_(decoder), background_(background) {}

PhotoCache::~PhotoCache() {
  {
    // Set under the lock, so that the worker cannot test the flag just before the change and then
    // sleep through the notification.
    std::lock_guard lock(mutex_);
    stopping_ = true;
    *alive_ = false;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

std::size_t PhotoCache::decodes() const {
  std::lock_guard lock(mutex_);
  return decodes_;
}

std::shared_ptr<Image> PhotoCache::photo(std::string_view bytes,
                                         const std::function<void()>& ready) {
  std::unique_lock lock(mutex_);
  auto found = entries_.find(bytes);
  if (found != entries_.end()) {
    found->second.lastAsked = ++asked_;
    if (!found->second.done && ready) found->second.waiting.push_back(ready);
    // A finished entry without an image answers too, so bytes that gave no picture are not decoded
    // again while it is held.
    return found->second.done ? found->second.image : nullptr;
  }
  if (!background_) {
    lock.unlock();
    std::shared_ptr<Image> image = decoder_.decode(bytes, {kDrawnPixels, kDrawnPixels});
    lock.lock();
    Entry& entry = entries_[std::string(bytes)];
    entry.done = true;
    entry.image = image;
    entry.lastAsked = ++asked_;
    ++decodes_;
    keepWithinLimit();
    return image;
  }
  Entry& entry = entries_[std::string(bytes)];
  entry.lastAsked = ++asked_;
  if (ready) entry.waiting.push_back(ready);
  queue_.emplace_back(bytes);
  if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
  lock.unlock();
  wake_.notify_one();
  return nullptr;
}

void PhotoCache::work() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    std::string bytes = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    std::shared_ptr<Image> image = decoder_.decode(bytes, {kDrawnPixels, kDrawnPixels});
    lock.lock();
    ++decodes_;
    auto found = entries_.find(bytes);
    if (found == entries_.end()) continue;  // forgotten meanwhile
    found->second.done = true;
    found->second.image = std::move(image);
    // Taken out first, since keepWithinLimit() may erase this entry.
    std::vector<std::function<void()>> waiting = std::move(found->second.waiting);
    found->second.waiting.clear();
    keepWithinLimit();
    if (waiting.empty()) continue;
    // The posted call may run after the cache is gone, so it holds only a weak flag and its own
    // callbacks.
    std::weak_ptr<bool> alive = alive_;
    RunLoop::Global().performOnMainThread(
        [alive, waiting = std::move(waiting)] {
          auto still = alive.lock();
          if (!still || !*still) return;
          for (const auto& tell : waiting) tell();
        },
        false);
  }
}

void PhotoCache::keepWithinLimit() {
  while (entries_.size() > kKept) {
    auto oldest = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (!it->second.done) continue;  // a decode under way or queued stays
      // Of entries last asked at 7, 3 and 5, the one at 3 goes.
      if (oldest == entries_.end() || it->second.lastAsked < oldest->second.lastAsked) oldest = it;
    }
    if (oldest == entries_.end()) return;
    entries_.erase(oldest);
  }
}

}  // namespace tw
