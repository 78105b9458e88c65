#include "base/DefaultsStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>

#include "base/FileSystem.h"
#include "base/Log.h"

namespace tw {
namespace {

// The calendar settings records, keyed by calendar key; merged record by record.
constexpr std::string_view kCalendarRecordsKey = "pData10";
// A preferences file is a few kilobytes; anything beyond this is not one.
constexpr std::uint64_t kMaxFileBytes = 64ull << 20;
// How long a write waits for another process to finish its own.
constexpr int kLockAttempts = 1000;
constexpr auto kLockPause = std::chrono::milliseconds(10);

std::string errorText(int error) {
  return std::strerror(error);
}

std::string folderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Makes the folder and any missing parents (private to the user, as XDG asks of new folders).
bool makeFolders(const std::string& folder) {
  if (FileSystem::isDirectory(folder)) return true;
  std::string parent = folderOf(folder);
  if (parent != folder && !makeFolders(parent)) return false;
  if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return FileSystem::isDirectory(folder);
  return false;
}

// The exclusive lock on "<file>.lock" that every writer holds around read, merge and rename.
class FileLock {
 public:
  explicit FileLock(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
      error_ = errorText(errno);
      return;
    }
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        held_ = true;
        return;
      }
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) {
        // The file system has no locks (some network mounts): the write is still atomic.
        held_ = true;
        return;
      }
      std::this_thread::sleep_for(kLockPause);
    }
    error_ = "another process holds " + path;
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return held_; }
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  bool held_ = false;
  std::string error_;
};

enum class DiskStatus {
  Missing,
  Read,
  Unparsable,  // read, but not a property list dictionary: kept aside and replaced
  CannotOpen,  // there, but not to be opened or read (permissions, a dangling link): left alone
};

DiskStatus readDisk(const std::string& path, PlistValue::Dictionary& values,
                    std::string* reason = nullptr) {
  values.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    int error = errno;
    struct stat link;
    if (error == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      if (reason) *reason = "it is a symbolic link to a file that does not exist";
      return DiskStatus::CannotOpen;
    }
    if (error == ENOENT || error == ENOTDIR) return DiskStatus::Missing;
    if (reason) *reason = errorText(error);
    return DiskStatus::CannotOpen;
  }
  struct stat st;
  bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  if (!regular) {
    if (reason) *reason = "it is not a regular file";
    return DiskStatus::CannotOpen;
  }
  std::optional<std::string> bytes = FileSystem::readFile(path, kMaxFileBytes);
  if (!bytes) {
    if (st.st_size > static_cast<off_t>(kMaxFileBytes)) return DiskStatus::Unparsable;
    if (reason) *reason = "it could not be read";
    return DiskStatus::CannotOpen;
  }
  std::optional<PlistValue> list = readPropertyList(*bytes);
  if (!list || !list->isDictionary()) return DiskStatus::Unparsable;
  values = list->asDictionary();
  return DiskStatus::Read;
}

// The file a write replaces: the preferences file itself, or, for a symbolic link (as dotfile
// managers keep settings), the file it leads to, so the link stays. None for a dangling link.
std::optional<std::string> writeTarget(const std::string& path, std::string& error) {
  struct stat link;
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) {
    error = errno == ENOENT ? "it is a symbolic link to a file that does not exist"
                            : "its symbolic link cannot be followed (" + errorText(errno) + ")";
    return std::nullopt;
  }
  std::string target(resolved);
  std::free(resolved);
  return target;
}

// Moves a file that could not be read out of the way, never over an earlier copy:
// "<file>.corrupt", then "<file>.corrupt.2" and on. Logs one line either way.
bool keepAside(const std::string& path) {
  int lastError = 0;
  for (int n = 1; n <= 100; ++n) {
    std::string target = path + ".corrupt" + (n == 1 ? std::string() : "." + std::to_string(n));
    int result = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
      // No RENAME_NOREPLACE on this file system: check first (we hold the lock).
      if (FileSystem::exists(target)) {
        errno = EEXIST;
      } else {
        result = ::rename(path.c_str(), target.c_str());
      }
    }
    if (result == 0) {
      NSLog("Preferences file " + path + " could not be read; kept it as " + target +
            " and started from the defaults");
      return true;
    }
    lastError = errno;
    if (lastError != EEXIST) break;
  }
  NSLog("Preferences file " + path + " could not be read and could not be kept aside (" +
        errorText(lastError) + "); started from the defaults and left the file as it is");
  return false;
}

bool writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Temporary file in the same folder, fsync, rename over, fsync the folder: the file is always
// either the old one or the new one, complete.
bool writeAtomically(const std::string& path, const std::string& bytes, std::string& error) {
  std::string temp = path + ".tmp-XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = errorText(errno);
    return false;
  }
  struct stat existing;
  // The settings may hold a subscription's address, which grants access to someone's calendar:
  // the file stays its owner's alone, whatever mode it had.
  if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
    ::fchmod(fd, existing.st_mode & 0700);
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  if (!ok) error = errorText(errno);
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errorText(errno);
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errorText(errno);
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

// A float kept as the double its shortest text names, so 0.8f is stored as 0.8.
double storedFloat(float value) {
  if (!std::isfinite(value)) return value;
  char buffer[32];
  auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  double result = value;
  std::from_chars(buffer, written.ptr, result);
  return result;
}

float readFloat(double value) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (value > kMax) return std::numeric_limits<float>::infinity();
  if (value < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

std::string numberText(const PlistValue& value) {
  switch (value.kind()) {
    case PlistValue::Kind::Integer:
    case PlistValue::Kind::Boolean:
      return std::to_string(value.asInteger());
    default: {
      double real = value.asReal();
      if (std::isnan(real)) return "nan";
      if (std::isinf(real)) return real > 0 ? "inf" : "-inf";
      char buffer[64];
      auto written = std::to_chars(buffer, buffer + sizeof buffer, real);
      return std::string(buffer, written.ptr);
    }
  }
}

}  // namespace

namespace {
bool globalOnlyReads = false;
}  // namespace

DefaultsStore& DefaultsStore::Global() {
  // Lives for the whole run.
  static DefaultsStore* store = new DefaultsStore(defaultPath(), globalOnlyReads);
  return *store;
}

void DefaultsStore::keepGlobalInMemory() {
  globalOnlyReads = true;  // read before the global store is made, which reads the file
  Global().onlyReads_ = true;
}

std::string DefaultsStore::defaultPath() {
  // XDG: a relative XDG_CONFIG_HOME is ignored.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base = (config && config[0] == '/')
                         ? std::string(config)
                         : FileSystem::join(FileSystem::homeFolder(), ".config");
  return FileSystem::join(FileSystem::join(base, "tidewell"), "preferences.plist");
}

DefaultsStore::DefaultsStore(std::string path, bool onlyReads)
    : path_(std::move(path)), onlyReads_(onlyReads) {
  load();
}

DefaultsStore::~DefaultsStore() {
  // Nothing deferred is lost.
  if (defersWrites_) save(false);
}

void DefaultsStore::load() {
  stored_.clear();
  if (path_.empty()) return;
  std::string reason;
  DiskStatus status = readDisk(path_, stored_, &reason);
  if (status == DiskStatus::Unparsable && onlyReads_) {
    NSLog("Preferences file " + path_ + " could not be read; using the defaults");
    return;
  }
  if (status == DiskStatus::Unparsable) {
    // Look again under the lock (a writer may just have replaced it), then keep it aside.
    FileLock lock(path_ + ".lock");
    status = readDisk(path_, stored_, &reason);
    if (status == DiskStatus::Unparsable) keepAside(path_);
  }
  if (status == DiskStatus::CannotOpen) {
    // The user's settings are there but out of reach: they are neither replaced nor moved.
    cannotOpen_ = reason;
    NSLog("Preferences file " + path_ + " cannot be opened (" + reason +
          "); using the defaults, and changes apply until Tidewell quits");
  }
}

void DefaultsStore::registerDefaults(const PlistValue::Dictionary& defaults) {
  for (const auto& [key, value] : defaults) registered_.insert_or_assign(key, value);
}

PlistValue DefaultsStore::objectForKey(std::string_view key) const {
  if (auto found = stored_.find(key); found != stored_.end()) return found->second;
  if (auto found = registered_.find(key); found != registered_.end()) return found->second;
  return {};
}

long long DefaultsStore::integerForKey(std::string_view key) const {
  return objectForKey(key).asInteger(0);
}

bool DefaultsStore::boolForKey(std::string_view key) const {
  return objectForKey(key).asBool(false);
}

float DefaultsStore::floatForKey(std::string_view key) const {
  return readFloat(objectForKey(key).asReal(0));
}

std::optional<std::string> DefaultsStore::stringForKey(std::string_view key) const {
  PlistValue value = objectForKey(key);
  if (value.isString()) return value.asString();
  if (value.isNumber()) return numberText(value);
  return std::nullopt;
}

std::optional<std::string> DefaultsStore::dataForKey(std::string_view key) const {
  PlistValue value = objectForKey(key);
  if (value.kind() != PlistValue::Kind::Data) return std::nullopt;
  return value.asString();
}

PlistValue::Dictionary DefaultsStore::dictionaryForKey(std::string_view key) const {
  return objectForKey(key).asDictionary();
}

std::optional<Colour> DefaultsStore::colourForKey(std::string_view key) const {
  std::optional<std::string> bytes = dataForKey(key);
  if (!bytes) return std::nullopt;
  return Colour::unarchive(*bytes);
}

void DefaultsStore::noteCalendarRecords(const PlistValue& before, const PlistValue& after) {
  const PlistValue::Dictionary& old = before.asDictionary();
  const PlistValue::Dictionary& now = after.asDictionary();
  for (const auto& [record, value] : old) {
    auto found = now.find(record);
    if (found == now.end() || !(found->second == value)) touchedCalendarRecords_.insert(record);
  }
  for (const auto& [record, value] : now)
    if (old.find(record) == old.end()) touchedCalendarRecords_.insert(record);
}

void DefaultsStore::setObject(std::string_view key, PlistValue value) {
  if (value.isNone()) {
    removeObject(key);
    return;
  }
  std::string name(key);
  auto current = stored_.find(key);
  if (key == kCalendarRecordsKey && value.isDictionary() &&
      (current == stored_.end() || current->second.isDictionary())) {
    noteCalendarRecords(current == stored_.end() ? PlistValue() : current->second, value);
  } else {
    touchedKeys_.insert(name);
  }
  stored_.insert_or_assign(name, std::move(value));
  if (!defersWrites_) save(false);
  changed(key);
}

void DefaultsStore::setInteger(std::string_view key, long long value) {
  setObject(key, PlistValue::integer(value));
}

void DefaultsStore::setBool(std::string_view key, bool value) {
  setObject(key, PlistValue::boolean(value));
}

void DefaultsStore::setFloat(std::string_view key, float value) {
  setObject(key, PlistValue::real(storedFloat(value)));
}

void DefaultsStore::setString(std::string_view key, std::string value) {
  setObject(key, PlistValue::string(std::move(value)));
}

void DefaultsStore::setColour(std::string_view key, const Colour& colour) {
  setObject(key, PlistValue::data(colour.archive()));
}

void DefaultsStore::removeObject(std::string_view key) {
  auto current = stored_.find(key);
  if (key == kCalendarRecordsKey && (current == stored_.end() || current->second.isDictionary())) {
    // Only the records this process knew of go; records another process added stay.
    if (current != stored_.end()) noteCalendarRecords(current->second, PlistValue());
  } else {
    touchedKeys_.insert(std::string(key));
  }
  if (current != stored_.end()) stored_.erase(current);
  if (!defersWrites_) save(false);
  changed(key);
}

PlistValue::Dictionary DefaultsStore::mergedWith(PlistValue::Dictionary disk) const {
  for (const std::string& key : touchedKeys_) {
    if (auto ours = stored_.find(key); ours != stored_.end())
      disk.insert_or_assign(key, ours->second);
    else
      disk.erase(key);
  }
  if (!touchedCalendarRecords_.empty() && !touchedKeys_.contains(kCalendarRecordsKey)) {
    auto onDisk = disk.find(kCalendarRecordsKey);
    PlistValue::Dictionary records;
    if (onDisk != disk.end()) records = onDisk->second.asDictionary();
    auto oursFound = stored_.find(kCalendarRecordsKey);
    const PlistValue::Dictionary& ours =
        oursFound == stored_.end() ? PlistValue().asDictionary() : oursFound->second.asDictionary();
    for (const std::string& record : touchedCalendarRecords_) {
      if (auto found = ours.find(record); found != ours.end())
        records.insert_or_assign(record, found->second);
      else
        records.erase(record);
    }
    if (records.empty() && oursFound == stored_.end())
      disk.erase(std::string(kCalendarRecordsKey));
    else
      disk.insert_or_assign(std::string(kCalendarRecordsKey),
                            PlistValue::dictionary(std::move(records)));
  }
  return disk;
}

bool DefaultsStore::save(bool reread) {
  const bool pending = !touchedKeys_.empty() || !touchedCalendarRecords_.empty();
  if (path_.empty() || onlyReads_) {
    touchedKeys_.clear();
    touchedCalendarRecords_.clear();
    return true;
  }
  if (!pending && !reread) return true;
  if (!cannotOpen_.empty()) {
    // Never written over: changes stay in memory for this run.
    if (pending)
      logOnce("Preferences are not written to " + path_ + ": it cannot be opened (" + cannotOpen_ +
              ")");
    return !pending;
  }
  const std::string folder = folderOf(path_);
  if (pending && !makeFolders(folder)) {
    logOnce("Preferences could not be written to " + path_ + ": the folder " + folder +
            " could not be made");
    return false;
  }
  if (!pending && !FileSystem::isDirectory(folder)) return true;  // nothing there to read
  FileLock lock(path_ + ".lock");
  if (!lock.held()) {
    logOnce("Preferences could not be written to " + path_ + ": " + lock.error());
    return false;
  }
  PlistValue::Dictionary disk;
  std::string reason;
  switch (readDisk(path_, disk, &reason)) {
    case DiskStatus::Unparsable:
      if (!keepAside(path_)) return false;  // never write over a file that is not kept
      disk.clear();
      break;
    case DiskStatus::CannotOpen:
      logOnce("Preferences could not be written to " + path_ + ": " + reason);
      return false;
    default:
      break;
  }
  PlistValue::Dictionary merged = mergedWith(std::move(disk));
  if (pending) {
    std::string error;
    std::optional<std::string> target = writeTarget(path_, error);
    if (!target ||
        !writeAtomically(*target, writePropertyListXml(PlistValue::dictionary(merged)), error)) {
      logOnce("Preferences could not be written to " + path_ + ": " + error);
      return false;
    }
    touchedKeys_.clear();
    touchedCalendarRecords_.clear();
  }
  // A plain write keeps this process's view; synchronize takes in what others wrote.
  if (reread) stored_ = std::move(merged);
  return true;
}

void DefaultsStore::logOnce(const std::string& message) {
  if (loggedWordings_.insert(Log::wordingOf(message)).second) NSLog(message);
}

bool DefaultsStore::synchronize() {
  return save(true);
}

void DefaultsStore::setDefersWrites(bool defer) {
  if (defersWrites_ == defer) return;
  defersWrites_ = defer;
  if (!defer) save(false);
}

int DefaultsStore::observe(std::string_view key, Observer observer) {
  int token = nextToken_++;
  observers_.push_back(Observation{token, std::string(key), std::move(observer)});
  return token;
}

void DefaultsStore::stopObserving(int token) {
  std::erase_if(observers_, [token](const Observation& o) { return o.token == token; });
}

void DefaultsStore::changed(std::string_view key) {
  // Handlers may add or remove observations; each one registered now is called once if it is
  // still registered when its turn comes.
  std::vector<int> tokens;
  for (const Observation& o : observers_)
    if (o.key == key) tokens.push_back(o.token);
  for (int token : tokens) {
    Observer handler;
    for (const Observation& o : observers_)
      if (o.token == token) handler = o.observer;
    if (handler) handler(key);
  }
}

}  // namespace tw
