/*
 * Keeps two files per subscription in the cache folder, the calendar copy and a property list of
 * its fetch state, both named from the source's key. Reading the state turns a missing or unusable
 * file into defaults. Both kinds of file go through one writer, which makes the folder, fills a
 * temporary file and renames it over the old one. The two are replaced separately, so one can be
 * newer than the other.
 */
#include "calendar/SubscriptionCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/FileSystem.h"
#include "base/PropertyList.h"

namespace tw {
namespace {

// The name of a subscription's files: the hash its calendar key ends with.
std::string baseName(const CalendarSource& source) {
  std::string prefix = source.keyPrefix();
  // Without a ':' find gives npos, and npos + 1 wraps to 0, so the whole prefix is used.
  return prefix.substr(prefix.find(':') + 1);
}

bool makeFolders(const std::string& path) {
  std::string partial;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    partial = path.substr(0, slash);
    // An absolute path starts with an empty partial, which is skipped: "/a/b" makes "/a", then
    // "/a/b".
    if (!partial.empty() && ::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    start = slash + 1;
  }
  // EEXIST is also what mkdir reports for a plain file, so the result is checked here.
  return FileSystem::isDirectory(path);
}

}  // namespace

std::string SubscriptionCache::folder() {
  std::string cache;
  // A relative XDG_CACHE_HOME is ignored, so the cache never depends on the working directory.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') cache = xdg;
  if (cache.empty()) cache = FileSystem::join(FileSystem::homeFolder(), ".cache");
  return FileSystem::join(cache, "tidewell");
}

std::string SubscriptionCache::copyPath(const CalendarSource& source) {
  return FileSystem::join(folder(), "subscription-" + baseName(source) + ".ics");
}

std::string SubscriptionCache::statePath(const CalendarSource& source) {
  return FileSystem::join(folder(), "subscription-" + baseName(source) + ".plist");
}

SubscriptionCache::State SubscriptionCache::readState(const CalendarSource& source) {
  State state;
  auto plist = readPropertyListFile(statePath(source));
  if (!plist || !plist->isDictionary()) return state;
  const PlistValue& record = *plist;
  state.etag = record["etag"].asString();
  state.lastModified = record["lastModified"].asString();
  state.fetchedAt = record["fetchedAt"].asReal();
  state.checkedAt = record["checkedAt"].asReal();
  state.attemptedAt = record["attemptedAt"].asReal();
  state.lastError = record["lastError"].asString();
  state.refreshSeconds = record["refreshSeconds"].asReal();
  return state;
}

bool SubscriptionCache::writeState(const CalendarSource& source, const State& state) {
  // The keys and value types must match those readState looks up.
  PlistValue::Dictionary record;
  record["etag"] = PlistValue::string(state.etag);
  record["lastModified"] = PlistValue::string(state.lastModified);
  record["fetchedAt"] = PlistValue::real(state.fetchedAt);
  record["checkedAt"] = PlistValue::real(state.checkedAt);
  record["attemptedAt"] = PlistValue::real(state.attemptedAt);
  record["lastError"] = PlistValue::string(state.lastError);
  record["refreshSeconds"] = PlistValue::real(state.refreshSeconds);
  return writeAtomically(statePath(source),
                         writePropertyListXml(PlistValue::dictionary(std::move(record))));
}

bool SubscriptionCache::writeCopy(const CalendarSource& source, const std::string& bytes) {
  return writeAtomically(copyPath(source), bytes);
}

bool SubscriptionCache::writeAtomically(const std::string& path, const std::string& bytes) {
  std::string folderPath = path.substr(0, path.rfind('/'));
  if (!makeFolders(folderPath)) return false;
  std::string temp = path + ".tmp-XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // made owner-only
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted write is retried from the same offset; a short one advances done by what was
    // written.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      ok = false;
    else
      done += static_cast<std::size_t>(n);
  }
  // Synced before the rename, so that a crash cannot leave the final name on unwritten data.
  ok = ok && ::fsync(fd) == 0;
  // close stands first so that the descriptor is released even after an earlier failure.
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // Syncing the folder makes the rename itself durable. Its failure is not reported, since the new
  // file is already in place.
  int folderFd = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
  return true;
}

}  // namespace tw
