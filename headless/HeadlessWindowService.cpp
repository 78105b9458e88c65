/*
 * Makes windows and tables that live only in memory, and holds the screen list and the register of
 * live windows. The register is bare pointers, so it depends on windowMade and windowDestroyed
 * being called in pairs.
 */
#include "headless/HeadlessWindowService.h"

#include <algorithm>

#include "base/NotificationCenter.h"
#include "headless/HeadlessTableView.h"
#include "headless/HeadlessWindow.h"

namespace tw {

HeadlessWindowService::HeadlessWindowService(DefaultsStore& defaults)
    : defaults_(defaults), screens_{Screen{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}, false}} {}

HeadlessWindowService::~HeadlessWindowService() = default;

std::unique_ptr<Window> HeadlessWindowService::makeWindow(const Rect& contentRect,
                                                          const WindowStyle& style) {
  return std::make_unique<HeadlessWindow>(*this, contentRect, style);
}

std::unique_ptr<TableView> HeadlessWindowService::makeTableView(
    const std::vector<TableColumn>& columns) {
  return std::make_unique<HeadlessTableView>(columns);
}

void HeadlessWindowService::setScreens(std::vector<Screen> screens) {
  // Stored before the post, so an observer that reads screens() on the notification gets the new
  // list.
  screens_ = std::move(screens);
  NotificationCenter::Global().post(kApplicationDidChangeScreenParametersNotification, this);
}

void HeadlessWindowService::windowMade(HeadlessWindow* window) {
  windows_.push_back(window);
  // Never lowered: two windows made and one destroyed leave madeCount() at 2.
  ++made_;
}

void HeadlessWindowService::windowDestroyed(HeadlessWindow* window) {
  std::erase(windows_, window);
}

}  // namespace tw
