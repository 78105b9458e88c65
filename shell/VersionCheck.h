// VersionCheck: the status menu's Check for Updates: is the version list's host reachable, what
// does the list name as the latest version, and is that newer than the running one.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tw {

class AlertPanel;
class DefaultsStore;
class HostResolver;
class HttpFetcher;
class Launcher;

class VersionCheck {
 public:
  struct Services {
    DefaultsStore& defaults;
    HostResolver& resolver;
    HttpFetcher& fetcher;
    AlertPanel& alerts;
    Launcher& launcher;
    std::function<void()> activate;  // brings the application to the front
    std::string currentVersion;
    double timeoutSeconds = 10;
    std::size_t maxBytes = 1 << 20;
    std::string caFile;  // tests trust their own certificate
  };

  explicit VersionCheck(Services services);
  ~VersionCheck();
  VersionCheck(const VersionCheck&) = delete;
  VersionCheck& operator=(const VersionCheck&) = delete;

  // Starts the check; its answers come as alerts once the lookup and the fetch are done, while
  // the main loop runs on. A check already under way is not started twice.
  void checkForUpdatesAction();
  bool isChecking() const { return checking_; }

  // The host of an https address, or "" for anything else.
  static std::string hostOf(const std::string& address);
  // The version the list's body names under "Tidewell": one to four numbers, each under 100,000,
  // joined by dots; anything else (an empty or compressed body, no property list, another
  // text) gives none and why says what was wrong.
  static std::optional<std::string> latestVersionIn(const std::string& body,
                                                    std::string* why = nullptr);
  // Versions (as above) compared part by part (a missing part counts as 0): negative, 0 or
  // positive; none when either is no version.
  static std::optional<int> compareVersions(const std::string& a, const std::string& b);

 private:
  void fetchList();
  void listArrived(bool ok, const std::string& body);
  void finish();

  Services services_;
  bool checking_ = false;
  std::shared_ptr<bool> alive_;
};

}  // namespace tw
