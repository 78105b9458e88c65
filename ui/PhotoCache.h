// PhotoCache: decoded birthday photos, kept by their bytes and decoded off the main loop.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "base/Rect.h"
#include "ui/Image.h"
#include "ui/ImageDecoder.h"

namespace tw {

// A photo is decoded once for its bytes, at the size it is drawn (at most kDrawnPixels on a
// side: the 96 points of a cell's photo at twice the scale), so a new reading of the address
// book decodes only the photos that changed. In the background (the application) the decode runs
// on a thread of the cache's own and the caller is told on the main loop once the photo is
// there; otherwise (one-shot pictures, tests) it runs at once.
class PhotoCache {
 public:
  static constexpr float kDrawnPixels = 192;
  // Photos kept at most; the ones asked for longest ago go first.
  static constexpr std::size_t kKept = 256;

  PhotoCache(const ImageDecoder& decoder, bool background);
  // Waits for the decode under way; no caller is told after this.
  ~PhotoCache();
  PhotoCache(const PhotoCache&) = delete;
  PhotoCache& operator=(const PhotoCache&) = delete;

  // The photo of the bytes; none while it is being decoded in the background (ready is then
  // called on the main loop once it is done) and none for bytes that give no picture.
  std::shared_ptr<Image> photo(std::string_view bytes, const std::function<void()>& ready = {});

  // How many decodes have run (for tests).
  std::size_t decodes() const;

 private:
  struct Entry {
    bool done = false;
    std::shared_ptr<Image> image;
    std::size_t lastAsked = 0;
    std::vector<std::function<void()>> waiting;
  };
  void work();
  void keepWithinLimit();

  const ImageDecoder& decoder_;
  const bool background_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::map<std::string, Entry, std::less<>> entries_;
  std::deque<std::string> queue_;
  std::size_t asked_ = 0;
  std::size_t decodes_ = 0;
  bool stopping_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::thread worker_;
};

}  // namespace tw
