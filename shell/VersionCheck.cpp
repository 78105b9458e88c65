/*
 * Runs one update check as a chain of callbacks: checkForUpdatesAction looks up the host,
 * fetchList gets the list, and listArrived reads it and shows the result. checking_ is set at the
 * start and holds off a second check until finish clears it, so each way out has to reach finish.
 * The callbacks hold a weak pointer to alive_ and return at once if the object has gone. The
 * static functions do the parsing and comparing and touch no state.
 */
#include "shell/VersionCheck.h"

#include <cctype>

#include "base/DefaultsStore.h"
#include "base/Log.h"
#include "base/PropertyList.h"
#include "base/StringFormat.h"
#include "base/StringTables.h"
#include "preferences/PreferenceKeys.h"
#include "services/HostResolver.h"
#include "services/HttpFetcher.h"
#include "services/Launcher.h"
#include "shell/HousekeepingCommands.h"
#include "ui/AlertPanel.h"

namespace tw {
namespace {

// A version: one to four numbers joined by dots, each under 100,000 ("2", "1.4", "1.4.2.7").
std::optional<std::vector<long long>> dottedNumbers(const std::string& text) {
  std::vector<long long> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = text.find('.', start);
    std::string part =
        text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // An empty part turns down "", "1..2" and "1.4.". The limit of five digits keeps each number
    // under 100,000 and within what stoll can hold, and the count is tested before adding, so a
    // fifth part fails.
    if (part.empty() || part.size() > 5 || parts.size() == 4) return std::nullopt;
    for (char c : part)
      if (c < '0' || c > '9') return std::nullopt;
    parts.push_back(std::stoll(part));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts;
}

}  // namespace

VersionCheck::VersionCheck(Services services)
    : services_(std::move(services)), alive_(std::make_shared<bool>(true)) {}

VersionCheck::~VersionCheck() {
  *alive_ = false;
}

std::string VersionCheck::hostOf(const std::string& address) {
  if (!HousekeepingCommands::isWebAddress(address)) return {};
  std::string lower;
  for (char c : address.substr(0, 8))
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower != "https://") return {};
  std::string rest = address.substr(8);
  std::size_t end = rest.find_first_of("/?#");
  // With no "/", "?" or "#" end is npos and the whole rest is taken. For example "host:8443/list"
  // gives the authority "host:8443", and the cut at the colon below leaves "host".
  std::string authority = rest.substr(0, end);
  if (authority.find('@') != std::string::npos) return {};  // no user names in the address
  // A bracketed host has colons of its own, so it is handled before the cut at the first colon:
  // "[a:b]:443" gives "a:b". A missing closing bracket gives no host.
  if (!authority.empty() && authority.front() == '[') {
    std::size_t close = authority.find(']');
    return close == std::string::npos ? std::string() : authority.substr(1, close - 1);
  }
  return authority.substr(0, authority.find(':'));
}

std::optional<std::string> VersionCheck::latestVersionIn(const std::string& body,
                                                         std::string* why) {
  auto fail = [why](std::string reason) -> std::optional<std::string> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  if (body.empty()) return fail("the answer is empty");
  auto list = readPropertyList(body, 64);
  if (!list || !list->isDictionary())
    return fail("the answer is no property list (" + std::to_string(body.size()) +
                " bytes; compressed or of another kind)");
  const PlistValue& entry = (*list)["Tidewell"];
  if (!entry.isString()) return fail("it names no version under \"Tidewell\"");
  const std::string& text = entry.asString();
  if (!dottedNumbers(text)) {
    std::string shown;
    // The text comes from the server, so the log gets at most 40 bytes of it, with control
    // characters and bytes outside ASCII shown as "?".
    for (unsigned char c : text.substr(0, 40)) shown += c >= ' ' && c < 0x7F ? char(c) : '?';
    return fail("\"" + shown + (text.size() > 40 ? "..." : "") +
                "\" is no version (one to four numbers under 100000 joined by dots)");
  }
  return text;
}

std::optional<int> VersionCheck::compareVersions(const std::string& a, const std::string& b) {
  auto left = dottedNumbers(a), right = dottedNumbers(b);
  if (!left || !right) return std::nullopt;
  std::size_t count = std::max(left->size(), right->size());
  for (std::size_t i = 0; i < count; ++i) {
    long long x = i < left->size() ? (*left)[i] : 0;
    long long y = i < right->size() ? (*right)[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

void VersionCheck::checkForUpdatesAction() {
  if (checking_) return;
  std::string address = services_.defaults.stringForKey(kVersionListAddress).value_or("");
  std::string host = hostOf(address);
  checking_ = true;
  if (host.empty()) {
    NSLog("The version list address \"" + address + "\" is no https address.");
    // Takes the same way out as a failed fetch, so the user gets an alert and finish is reached.
    listArrived(false, {});
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  services_.resolver.resolve(host, [this, alive](bool reachable) {
    if (!alive.lock()) return;
    if (!reachable) {
      if (services_.activate) services_.activate();
      Alert alert;
      alert.style = Alert::Style::Warning;
      alert.title = localizedString("Not Connected");
      alert.message = localizedString(
          "It appears that this machine is either not connected to the internet or a site is "
          "down.\nPress Continue to try anyway.");
      alert.buttons = {localizedString("Continue"), localizedString("Cancel")};
      // The answer is the index of the button, so 0 is Continue and anything else ends the check
      // without a fetch.
      if (services_.alerts.runAlert(alert) != 0) {
        finish();
        return;
      }
    }
    fetchList();
  });
}

void VersionCheck::fetchList() {
  HttpRequest request;
  request.url = services_.defaults.stringForKey(kVersionListAddress).value_or("");
  request.timeoutSeconds = services_.timeoutSeconds;
  request.maxBytes = services_.maxBytes;
  request.caFile = services_.caFile;
  std::weak_ptr<bool> alive = alive_;
  services_.fetcher.fetch(request, [this, alive](HttpResponse response) {
    if (!alive.lock()) return;
    // Logged here because listArrived is given only the flag and the body, not the error.
    if (!response.ok) NSLog("The version list cannot be read: " + response.error + ".");
    listArrived(response.ok, response.body);
  });
}

void VersionCheck::listArrived(bool ok, const std::string& body) {
  std::optional<std::string> latest;
  if (ok) {
    std::string why;
    latest = latestVersionIn(body, &why);
    if (!latest) NSLog("Could not read the version list: " + why + ".");
  }
  if (services_.activate) services_.activate();
  Alert alert;
  // latest is empty after a failed fetch and after an unreadable list alike; the alert is the same
  // and only the log tells them apart.
  if (!latest) {
    alert.style = Alert::Style::Warning;
    alert.title = localizedString("Could not connect");
    alert.message = localizedString("Please try again later or contact the developer.");
    alert.buttons = {localizedString("OK")};
    services_.alerts.runAlert(alert);
    finish();
    return;
  }
  const std::string& current = services_.currentVersion;
  auto order = compareVersions(*latest, current);
  // A listed version equal to or older than the running one counts as up to date: "1.4.0" against
  // a running "1.4" gives order 0. latest has already passed as a version, so order is empty only
  // when the running version is none, and the listed one is then offered.
  if (*latest == current || (order && *order <= 0)) {
    alert.title = localizedString("Tidewell is up-to-date");
    alert.message = localizedString("You have the most recent version of Tidewell.");
    alert.buttons = {localizedString("OK")};
    services_.alerts.runAlert(alert);
    finish();
    return;
  }
  alert.title = localizedString("A New Version is Available");
  alert.message = formatString(
      localizedString("A newer version of Tidewell is available (version %@).  Download it now?"),
      {*latest});
  alert.buttons = {localizedString("OK"), localizedString("Cancel")};
  if (services_.alerts.runAlert(alert) == 0) {
    if (services_.activate) services_.activate();
    std::string download = services_.defaults.stringForKey(kDownloadPageAddress).value_or("");
    // The web site stands in when no download page is set. Whichever is used must pass
    // isWebAddress before it goes to the launcher.
    if (download.empty()) download = services_.defaults.stringForKey(kWebSiteAddress).value_or("");
    if (HousekeepingCommands::isWebAddress(download))
      services_.launcher.openURL(download);
    else
      NSLog("The download page address \"" + download + "\" is no http or https address.");
  }
  finish();
}

// The one place that clears checking_; a path that ended without it would make later calls of
// checkForUpdatesAction return at once.
void VersionCheck::finish() {
  checking_ = false;
}

}  // namespace tw
