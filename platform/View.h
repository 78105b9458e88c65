// View: a rectangle of a window that draws itself; hosted by the platform in a window.
#pragma once

#include <string_view>

#include "platform/GraphicsContext.h"
#include "platform/Rect.h"

namespace tw {

class View;
class Window;

// Posted on NotificationCenter::Global() with the view as sender when its frame changes.
inline constexpr std::string_view kViewFrameDidChangeNotification =
    "NSViewFrameDidChangeNotification";

// What a view asks of whatever shows it on screen.
class ViewHost {
 public:
  virtual void viewNeedsDisplay(View& view) = 0;
  // Only a rectangle of the view (view coordinates) needs drawing; hosts that cannot tell draw
  // the whole view.
  virtual void viewNeedsDisplayInRect(View& view, const Rect&) { viewNeedsDisplay(view); }
  virtual Window* hostWindow() const = 0;
  // The view is being destroyed, or moves to another host: show it no more.
  virtual void forgetView(View& view) = 0;

 protected:
  ~ViewHost() = default;
};

class View {
 public:
  explicit View(const Rect& frame);
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // The frame in the host's coordinates; the bounds are the same size at the origin.
  Rect frame() const { return frame_; }
  Rect bounds() const { return {0, 0, frame_.width, frame_.height}; }
  // Sets the frame and, when it changed, posts kViewFrameDidChangeNotification.
  void setFrame(const Rect& frame);
  // Whether the view follows its host's size in width and height.
  bool autoresizesWithHost() const { return autoresizes_; }
  void setAutoresizesWithHost(bool autoresizes) { autoresizes_ = autoresizes; }

  ViewHost* host() const { return host_; }
  Window* window() const { return host_ ? host_->hostWindow() : nullptr; }
  // Asks the host to draw the view again soon; nothing while it has no host.
  void setNeedsDisplay();
  // Asks the host to draw a rectangle of the view again soon; nothing for an empty rectangle.
  void setNeedsDisplayInRect(const Rect& rect);
  // The host changed the view's size on its own (the user resizing the window): the frame.
  virtual void hostResized(const Rect& frame) { setFrame(frame); }

  // Draws the part of the view inside dirty (view coordinates).
  virtual void drawRect(GraphicsContext& context, const Rect& dirty);

  // Hosts call these as they take the view in and give it up; a view taken in by another host
  // leaves the one it was in.
  void attachToHost(ViewHost* host);
  void detachFromHost(ViewHost* host);

 private:
  Rect frame_;
  bool autoresizes_ = false;
  ViewHost* host_ = nullptr;
};

}  // namespace tw
