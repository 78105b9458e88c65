/*
 * Turns frames into text in the defaults store and back, refusing empty names and frames without
 * area both ways. usableFrame touches no store: it fits a frame to the screens given.
 */
#include "ui/FrameAutosave.h"

#include <algorithm>

#include "base/DefaultsStore.h"

namespace tw {

std::optional<Rect> FrameAutosave::savedFrame(const std::string& name) const {
  if (name.empty()) return std::nullopt;
  auto text = store_.stringForKey(name);
  if (!text) return std::nullopt;
  Rect frame = NSRectFromString(*text);
  if (!(frame.width > 0) || !(frame.height > 0)) return std::nullopt;
  return frame;
}

void FrameAutosave::saveFrame(const std::string& name, const Rect& frame) {
  if (name.empty() || !(frame.width > 0) || !(frame.height > 0)) return;
  std::string text = NSStringFromRect(frame);
  if (store_.stringForKey(name) == text) return;
  store_.setString(name, std::move(text));
}

std::optional<Rect> FrameAutosave::usableFrame(Rect frame, const std::vector<Screen>& screens,
                                               Size minSize) {
  frame.width = std::max(frame.width, minSize.width);
  frame.height = std::max(frame.height, minSize.height);
  constexpr float kReachable = 40;
  for (const auto& screen : screens) {
    const Rect& area = screen.visibleFrame;
    // The overlap, negative when the two lie apart. A frame 300 wide at x 1900 on a screen ending
    // at 1920 overlaps by 20, too little.
    float width = std::min(frame.maxX(), area.maxX()) - std::max(frame.x, area.x);
    float height = std::min(frame.maxY(), area.maxY()) - std::max(frame.y, area.y);
    // A frame narrower or lower than 40 must lie wholly inside in that direction.
    if (width >= std::min(kReachable, frame.width) && height >= std::min(kReachable, frame.height))
      return frame;
  }
  return std::nullopt;
}

}  // namespace tw
