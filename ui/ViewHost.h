// ViewHost: what a view asks of whatever shows it on screen.
#pragma once

#include <optional>

#include "base/Rect.h"

namespace tw {

class View;
class Window;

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
  // The view's cursor rectangles or pushed cursor changed: show the cursor for the pointer.
  virtual void viewCursorsChanged(View&) {}
  // The pointer's place in the view's coordinates, read now; none when not known.
  virtual std::optional<Point> viewPointerLocation(const View&) const { return std::nullopt; }

 protected:
  ~ViewHost() = default;
};

}  // namespace tw
