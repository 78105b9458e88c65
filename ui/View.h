// View: a rectangle of a window that draws itself; hosted by the platform in a window.
#pragma once

#include <optional>
#include <string_view>

#include "base/Rect.h"
#include "ui/DirtyRegion.h"
#include "ui/GraphicsContext.h"
#include "ui/InputEvent.h"
#include "ui/ViewCursors.h"
#include "ui/ViewHost.h"

namespace tw {

class AccessibleContent;
class Window;

// Posted on NotificationCenter::Global() with the view as sender when its frame changes.
inline constexpr std::string_view kViewFrameDidChangeNotification =
    "NSViewFrameDidChangeNotification";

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
  // Draws the parts of the view inside the region's rectangles (view coordinates), the pixels
  // being those of a full paint there and the rest left alone. The default clips to the
  // rectangles and draws their bounding box; views that can leave out what lies outside them
  // do so. Nothing for an empty region.
  virtual void drawRegion(GraphicsContext& context, const DirtyRegion& region);

  // Cursor and tracking rectangles. resetCursorRects adds the cursor rectangles (after
  // cursors().discardCursorRects()); the host runs it through validCursors() once they were
  // invalidated.
  virtual void resetCursorRects() {}
  ViewCursors& cursors() { return cursors_; }
  const ViewCursors& validCursors();
  // Marks the cursor rectangles for rebuilding and tells the host.
  void invalidateCursorRects();
  // The pointer's place in view coordinates, asked of the host (else the last one the host
  // reported); none when unknown.
  std::optional<Point> pointerLocation() const;

  // Input from the host, locations in view coordinates. A press that follows another of the same
  // button within the desktop's double-click time and distance counts on (clickCount 2, 3, ...);
  // the release of a press comes as mouseUp even when the pointer left the view, and a lost
  // pointer grab comes as a mouseUp with grabLost set. The defaults do nothing.
  // Whether a click on the view acts when its window is not the active one (false: the click
  // only activates the window).
  virtual bool acceptsFirstMouse(const MouseEvent& event);
  virtual void mouseDown(const MouseEvent& event);
  virtual void mouseDragged(const MouseEvent& event);
  virtual void mouseUp(const MouseEvent& event);
  virtual void mouseMoved(const MouseEvent& event);
  // Keys of the view's window while it has the focus; true when the view took the key (the
  // default takes none).
  virtual bool keyDown(const KeyEvent& event);
  virtual bool keyUp(const KeyEvent& event);
  // Whether the view takes the keyboard focus of its window (the default takes none).
  virtual bool acceptsFocus() const { return false; }
  // The desktop theme's focus colour, for a view that draws its own focus ring.
  virtual void setThemeFocusColour(const Colour& colour) { (void)colour; }
  // Whether the desktop wants animations (false: it asks for fewer, as GNOME's "Reduce
  // animation" does); views with fades and transitions make them instant then.
  virtual void setAnimationsEnabled(bool enabled) { (void)enabled; }

  // The elements the view draws, for assistive technology; none for a view that is one element.
  virtual AccessibleContent* accessibleContent() { return nullptr; }

  // Hosts call these as they take the view in and give it up; a view taken in by another host
  // leaves the one it was in.
  void attachToHost(ViewHost* host);
  void detachFromHost(ViewHost* host);

 private:
  Rect frame_;
  bool autoresizes_ = false;
  ViewHost* host_ = nullptr;
  ViewCursors cursors_;
};

}  // namespace tw
