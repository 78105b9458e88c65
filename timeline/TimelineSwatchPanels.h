// TimelineSwatchPanels: the timeline view's todo and special-events swatches, and the view as
// the host they float in.
#pragma once

#include <memory>

#include "platform/Image.h"
#include "swatches/SwatchHost.h"
#include "swatches/SwatchPanels.h"
#include "timeline/TimelineSwatches.h"

namespace tw {

class SwatchDataSource;

class TimelineSwatchPanels : public TimelineSwatches, public SwatchHost {
 public:
  // The view's panels (the view owns this object); birthdays' photos are decoded with the
  // decoder given, else with the view's; the rows come from the view's data model unless a
  // source (not owned) is given.
  explicit TimelineSwatchPanels(MyView& view, std::unique_ptr<ImageDecoder> decoder = nullptr,
                                SwatchDataSource* source = nullptr);
  ~TimelineSwatchPanels() override;

  SwatchPanels& panels() { return panels_; }

  // TimelineSwatches.
  void enableTodoList(MyView& view) override;
  bool hasTodoList() const override { return panels_.hasTodoList(); }
  void setTodoBackgroundColour(const Colour& colour) override;
  void setTodoCycleTime(long long seconds) override;
  void updateTodoTextColour() override;
  void updateTodos() override;
  void getSpecialEvents() override;
  void drawTodoList(GraphicsContext& context, const Rect& dirty, float alpha) override;
  void drawSpecialEvents(GraphicsContext& context, const Rect& dirty, float alpha) override;
  void resetCursorRects() override;
  void clearSelection() override;
  std::shared_ptr<ListBaseCell> todoListSwatch() const override;
  std::shared_ptr<ListBaseCell> specialEventListSwatch() const override;

  // SwatchHost, answered by the view.
  Rect swatchHostBounds() const override;
  void swatchNeedsDisplayInRect(const Rect& rect) override;
  std::optional<Point> swatchPointerLocation() const override;
  // The view's window sits on the desktop level.
  bool swatchHostIsOnDesktop() const override;
  int swatchAddTrackingRect(const Rect& rect, TrackingRectOwner& owner, bool assumeInside) override;
  void swatchRemoveTrackingRect(int tag) override;
  void swatchAddCursorRect(const Rect& rect, Cursor cursor) override;
  void swatchInvalidateCursorRects() override;
  void swatchPushCursor(Cursor cursor) override;
  void swatchPopCursor() override;
  const TextLayout& swatchTextLayout() const override;
  const void* swatchHostNotificationSender() const override;
  const ImageDecoder* swatchImageDecoder() const override;

 private:
  MyView& view_;
  std::unique_ptr<ImageDecoder> decoder_;
  std::unique_ptr<SwatchDataSource> modelSource_;
  SwatchPanels panels_;
};

}  // namespace tw
