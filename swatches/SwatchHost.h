// SwatchHost: what a swatch asks of the view it floats in (the timeline view implements it).
#pragma once

#include <optional>

#include "platform/Rect.h"
#include "platform/ViewCursors.h"

namespace tw {

class ImageDecoder;
class TextLayout;

class SwatchHost {
 public:
  // The view's bounds (origin bottom left, y upward).
  virtual Rect swatchHostBounds() const = 0;
  // Repaint the rectangle of the view soon.
  virtual void swatchNeedsDisplayInRect(const Rect& rect) = 0;
  // The pointer's place in view coordinates, read outside the event stream; none when unknown.
  virtual std::optional<Point> swatchPointerLocation() const = 0;
  // The window sits on the desktop level: no cursor areas then.
  virtual bool swatchHostIsOnDesktop() const = 0;

  // Tracking rectangles: answers the tag (above 0) of a new one.
  virtual int swatchAddTrackingRect(const Rect& rect, TrackingRectOwner& owner,
                                    bool assumeInside) = 0;
  virtual void swatchRemoveTrackingRect(int tag) = 0;
  // Cursor rectangles, added during the view's own cursor-rectangle pass.
  virtual void swatchAddCursorRect(const Rect& rect, Cursor cursor) = 0;
  virtual void swatchInvalidateCursorRects() = 0;
  virtual void swatchPushCursor(Cursor cursor) = 0;
  virtual void swatchPopCursor() = 0;

  // Measures text as the view's drawing context draws it.
  virtual const TextLayout& swatchTextLayout() const = 0;
  // The sender of the view's frame-changed notification (the view follows its window's size).
  virtual const void* swatchHostNotificationSender() const = 0;
  // Decodes the Address Book photos of birthdays; none draws no photos.
  virtual const ImageDecoder* swatchImageDecoder() const { return nullptr; }

 protected:
  ~SwatchHost() = default;
};

}  // namespace tw
