// PageTransition: a page transition that a panel runs (both panels use it).
#pragma once

namespace tw {

class GraphicsContext;
class Panel;
class PanelHost;

class PageTransition {
 public:
  // The host view and the panel outlive the transition: a panel ends its transition when it
  // goes.
  PageTransition(PanelHost& view, Panel& panel) : view_(view), panel_(panel) {}
  virtual ~PageTransition() = default;
  PageTransition(const PageTransition&) = delete;
  PageTransition& operator=(const PageTransition&) = delete;

  // Paints the transition's frame over the panel; nothing in the base.
  virtual void draw(GraphicsContext&) {}
  // Stops at once without touching the panel (the panel is going).
  virtual void end() {}

  PanelHost& view() const { return view_; }
  Panel& panel() const { return panel_; }

 private:
  PanelHost& view_;
  Panel& panel_;
};

}  // namespace tw
