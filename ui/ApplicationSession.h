// ApplicationSession: the desktop application's life: one instance per user session, its
// desktop services and its main loop.
#pragma once

#include <functional>
#include <memory>

namespace tw {

class DistributedNotificationCenter;
class StatusItem;
class WindowService;

class ApplicationSession {
 public:
  // What a start of the program asks of the running application.
  struct Request {
    enum class Kind { Activate, OpenWindowMode, OpenPreferences, ToggleFullScreenView, Quit };
    Kind kind = Kind::Activate;
    int mode = 0;  // OpenWindowMode
  };

  struct Handlers {
    std::function<void()> launched;                 // this is the first instance: start up
    std::function<void(const Request&)> requested;  // a later start of the program asks this
    std::function<void()> terminating;              // the main loop has ended
  };

  // What run() answers when no display could be opened (nothing was started).
  static constexpr int kNoDisplay = -1;
  // What run() answers to a Quit request when no instance was running.
  static constexpr int kNotRunning = -2;

  virtual ~ApplicationSession() = default;

  // In the session's first instance: launched (then the request, unless it only activates),
  // then the main loop until quit(); answers the exit status. In a second instance: hands the
  // request to the first and answers 0 at once, without launching. A Quit request with no
  // running instance starts nothing and answers kNotRunning. Without a display: a line in the log
  // and kNoDisplay.
  virtual int run(const Request& request, Handlers handlers) = 0;
  virtual void quit() = 0;

  // Valid from launched on.
  virtual WindowService& windowService() = 0;
  virtual DistributedNotificationCenter& distributedNotificationCenter() = 0;
  virtual std::unique_ptr<StatusItem> makeStatusItem() = 0;
};

}  // namespace tw
