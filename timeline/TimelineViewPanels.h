// TimelineViewPanels: the timeline view's todo and special-events panels, and the view as
// the host they float in.
#pragma once

#include <memory>

#include "panels/PanelHost.h"
#include "panels/PanelPair.h"
#include "timeline/TimelinePanels.h"
#include "ui/ImageDecoder.h"
#include "ui/TrackingRectOwner.h"

namespace tw {

class PanelDataSource;

class TimelineViewPanels : public TimelinePanels, public PanelHost {
 public:
  // The view's panels (the view owns this object); birthdays' photos are decoded with the
  // decoder given, else with the view's; the rows come from the view's data model unless a
  // source (not owned) is given.
  explicit TimelineViewPanels(TimelineView& view, std::unique_ptr<ImageDecoder> decoder = nullptr,
                              PanelDataSource* source = nullptr);
  ~TimelineViewPanels() override;

  PanelPair& panels() { return panels_; }

  // TimelinePanels.
  void enableTodoList(TimelineView& view) override;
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
  std::shared_ptr<Panel> todoListPanel() const override;
  std::shared_ptr<Panel> specialEventListPanel() const override;

  // PanelHost, answered by the view.
  Rect panelHostBounds() const override;
  void panelNeedsDisplayInRect(const Rect& rect) override;
  std::optional<Point> panelPointerLocation() const override;
  // The view's window sits on the desktop level.
  bool panelHostIsOnDesktop() const override;
  std::optional<Colour> panelHostBackground() const override;
  // The view's animations are on.
  bool panelHostAnimates() const override;
  int panelAddTrackingRect(const Rect& rect, TrackingRectOwner& owner, bool assumeInside) override;
  void panelRemoveTrackingRect(int tag) override;
  void panelAddCursorRect(const Rect& rect, Cursor cursor) override;
  void panelInvalidateCursorRects() override;
  void panelPushCursor(Cursor cursor) override;
  void panelPopCursor() override;
  const TextLayout& panelTextLayout() const override;
  const void* panelHostNotificationSender() const override;
  const ImageDecoder* panelImageDecoder() const override;
  PhotoCache* panelPhotos() const override;

 private:
  TimelineView& view_;
  std::unique_ptr<ImageDecoder> decoder_;
  std::unique_ptr<PanelDataSource> modelSource_;
  PanelPair panels_;
};

}  // namespace tw
