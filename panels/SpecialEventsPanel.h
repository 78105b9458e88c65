// SpecialEventsPanel: the panel of coming special events, soonest first, one card each, with
// texts refreshed as often as the nearest event needs.
#pragma once

#include <memory>

#include "base/DefaultsStore.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "panels/Panel.h"
#include "panels/PanelDataSource.h"
#include "panels/SpecialEventRow.h"

namespace tw {

class SpecialEventsPanel : public Panel {
 public:
  static constexpr double kRereadInterval = 3600;
  // The re-read asked for when a listed event has begun.
  static constexpr double kStartedRereadDelay = 0.01;
  static constexpr Selector kSpecialEventsUpdated = "specialEventsUpdated:";

  // Placed at the saved rectangle (or the default place, the bottom corner away from the finish
  // line), with its rows read, listening to "specialEventsUpdated" and re-reading every hour.
  explicit SpecialEventsPanel(PanelHost& host, DefaultsStore& defaults = DefaultsStore::Global(),
                              PanelDataSource& source = PanelDataSource::Global());
  ~SpecialEventsPanel() override;

  std::string scriptTextItem() const override { return "events"; }
  Size minSize() const override;

  // Seconds until the next refresh of the texts for the rows' nearest update class, at least 1;
  // none when a row's event has begun (a re-read follows in 0.01 s instead).
  std::optional<double> nextRefreshDelay() const;
  // Schedules the next refresh (or the re-read).
  void getNextUpdateTime();
  // Reads the special events that start after now, soonest first.
  void getSpecialEvents();
  void setupPreferences();
  // Lays the rows out again (their texts with them), repaints and schedules the next refresh.
  void doRedrawAllEvents();
  void specialEventsUpdated();

  const std::shared_ptr<Timer>& updatesTimer() const { return updatesTimer_; }
  const std::shared_ptr<Timer>& updateEventsTimer() const { return updateEventsTimer_; }

 protected:
  std::string_view rectPreferenceKey() const override;
  // setSpecialEventListItemRectsFromWidth.
  void layoutItems() override;
  void drawLinesForImage(PanelPage& page) override;
  void drawPage(const PanelPage& page, GraphicsContext& context) override;

 private:
  std::shared_ptr<Timer> updatesTimer_;
  std::shared_ptr<Timer> updateEventsTimer_;
  PanelDataSource& source_;
  // Lets a photo decoded in the background know whether the panel is still there.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tw
