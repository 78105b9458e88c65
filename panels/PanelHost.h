// PanelHost: what a panel asks of the view it floats in (the timeline view implements it).
#pragma once

#include <optional>

#include "base/Colour.h"
#include "base/Rect.h"
#include "ui/TrackingRectOwner.h"
#include "ui/ViewCursors.h"

namespace tw {

class ImageDecoder;
class PhotoCache;
class TextLayout;

class PanelHost {
 public:
  // The view's bounds (origin bottom left, y upward).
  virtual Rect panelHostBounds() const = 0;
  // Repaint the rectangle of the view soon.
  virtual void panelNeedsDisplayInRect(const Rect& rect) = 0;
  // The pointer's place in view coordinates, read outside the event stream; none when unknown.
  virtual std::optional<Point> panelPointerLocation() const = 0;
  // The window sits on the desktop level: no cursor areas then.
  virtual bool panelHostIsOnDesktop() const = 0;
  // The opaque colour the view paints under everything; none where it is see-through (what
  // lies under it is then not known).
  virtual std::optional<Colour> panelHostBackground() const { return std::nullopt; }
  // Whether page changes fade (false: the desktop asks for fewer animations, pages change at
  // once).
  virtual bool panelHostAnimates() const { return true; }

  // Tracking rectangles: answers the tag (above 0) of a new one.
  virtual int panelAddTrackingRect(const Rect& rect, TrackingRectOwner& owner,
                                   bool assumeInside) = 0;
  virtual void panelRemoveTrackingRect(int tag) = 0;
  // Cursor rectangles, added during the view's own cursor-rectangle pass.
  virtual void panelAddCursorRect(const Rect& rect, Cursor cursor) = 0;
  virtual void panelInvalidateCursorRects() = 0;
  virtual void panelPushCursor(Cursor cursor) = 0;
  virtual void panelPopCursor() = 0;

  // Measures text as the view's drawing context draws it.
  virtual const TextLayout& panelTextLayout() const = 0;
  // The sender of the view's frame-changed notification (the view follows its window's size).
  virtual const void* panelHostNotificationSender() const = 0;
  // Decodes the Address Book photos of birthdays; none draws no photos.
  virtual const ImageDecoder* panelImageDecoder() const { return nullptr; }
  // The decoded photos the panels share with the view, by their bytes; none: the panel decodes
  // with panelImageDecoder() itself.
  virtual PhotoCache* panelPhotos() const { return nullptr; }

 protected:
  ~PanelHost() = default;
};

}  // namespace tw
