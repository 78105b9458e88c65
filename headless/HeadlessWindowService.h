// HeadlessWindowService: windows, tables and screens without a display (tests of the shell).
#pragma once

#include <vector>

#include "headless/HeadlessAlertPanel.h"
#include "headless/HeadlessControlWindow.h"
#include "ui/WindowService.h"

namespace tw {

class DefaultsStore;
class HeadlessWindow;

class HeadlessWindowService : public WindowService {
 public:
  // Frames are saved in the given store. One 1920 x 1080 screen without panels to begin with.
  explicit HeadlessWindowService(DefaultsStore& defaults);
  ~HeadlessWindowService() override;

  std::unique_ptr<Window> makeWindow(const Rect& contentRect, const WindowStyle& style) override;
  std::unique_ptr<TableView> makeTableView(const std::vector<TableColumn>& columns) override;
  std::vector<Screen> screens() const override { return screens_; }
  void activateIgnoringOtherApps() override { ++activations_; }
  void beep() override { ++beeps_; }
  // Every layout loads; the last window made stays reachable while it lives.
  std::unique_ptr<ControlWindow> makeControlWindow(std::string_view layoutName) override {
    auto window = std::make_unique<HeadlessControlWindow>();
    lastControlWindow = window.get();
    lastLayoutName = std::string(layoutName);
    return window;
  }
  AlertPanel* alertPanel() override { return &alerts; }
  HeadlessControlWindow* lastControlWindow = nullptr;
  std::string lastLayoutName;
  HeadlessAlertPanel alerts;

  // Replaces the screens and posts kApplicationDidChangeScreenParametersNotification.
  void setScreens(std::vector<Screen> screens);
  DefaultsStore& defaults() const { return defaults_; }
  // Windows alive now, oldest first.
  const std::vector<HeadlessWindow*>& windows() const { return windows_; }
  int activations() const { return activations_; }
  // Windows made so far.
  int madeCount() const { return made_; }
  int beeps() const { return beeps_; }

  // Windows call these as they come and go.
  void windowMade(HeadlessWindow* window);
  void windowDestroyed(HeadlessWindow* window);

 private:
  DefaultsStore& defaults_;
  std::vector<Screen> screens_;
  std::vector<HeadlessWindow*> windows_;
  int activations_ = 0;
  int beeps_ = 0;
  int made_ = 0;
};

}  // namespace tw
