#include "base/FileSystem.h"

#include "base/WorkerPool.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace tw {
namespace {

// A thread of the pool pays for itself from about this many lookups in one folder on.
constexpr std::size_t kLookupsPerThread = 512;

std::mutex& observerMutex() {
  static std::mutex mutex;
  return mutex;
}

// Whether an observer is set: the readers look without the lock.
std::atomic<bool>& observing() {
  static std::atomic<bool> flag{false};
  return flag;
}

FileSystem::ReadObserver& readObserver() {
  static FileSystem::ReadObserver observer;
  return observer;
}

FileInfo fromStat(const struct stat& st) {
  FileInfo info;
  if (S_ISREG(st.st_mode))
    info.type = FileInfo::Type::Regular;
  else if (S_ISDIR(st.st_mode))
    info.type = FileInfo::Type::Directory;
  else
    info.type = FileInfo::Type::Other;
  info.device = st.st_dev;
  info.inode = st.st_ino;
  info.size = static_cast<std::uint64_t>(st.st_size);
  info.modified = static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9;
  info.modifiedNanoseconds = std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
  info.changedNanoseconds = std::int64_t{st.st_ctim.tv_sec} * 1'000'000'000 + st.st_ctim.tv_nsec;
  return info;
}

}  // namespace

FileInfo FileSystem::info(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {};
  return fromStat(st);
}

std::optional<std::string> FileSystem::readFile(const std::string& path, std::uint64_t maxBytes,
                                                FileInfo* opened) {
  if (observing().load(std::memory_order_acquire)) {
    std::lock_guard lock(observerMutex());
    if (readObserver()) readObserver()(path);
  }
  if (opened) *opened = {};
  // O_NONBLOCK so that opening a FIFO never waits for a writer; only regular files are read.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  if (opened) *opened = fromStat(st);
  if (!S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return std::nullopt;
  }
  // Read straight into the text, sized as the file is now; a file that grows meanwhile is read
  // on to its end.
  std::string content;
  content.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == content.size()) {
      if (content.size() > maxBytes) break;
      content.resize(content.size() + std::max<std::size_t>(content.size() / 2, 65536));
    }
    const std::size_t wanted = content.size() - filled;
    ssize_t n = ::read(fd, content.data() + filled, wanted);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
    // Short of the room left once the size the file had is read: its end, without one more
    // read to be told so. (Files that give no size, as those of /proc, are read to the end.)
    if (static_cast<std::size_t>(n) < wanted && st.st_size > 0 &&
        filled >= static_cast<std::size_t>(st.st_size))
      break;
  }
  if (filled > maxBytes) {
    ::close(fd);
    return std::nullopt;
  }
  content.resize(filled);
  ::close(fd);
  return content;
}

std::string FileSystem::pseudoFileSystem(const std::string& folder) {
  struct statfs fs;
  if (::statfs(folder.c_str(), &fs) != 0) return {};
  // The magic numbers of linux/magic.h.
  static constexpr std::pair<unsigned long, const char*> kPseudo[] = {
      {0x9fa0, "proc"},         {0x62656572, "sysfs"},       {0x1cd1, "devpts"},
      {0x64626720, "debugfs"},  {0x74726163, "tracefs"},     {0x73636673, "securityfs"},
      {0x27e0eb, "cgroup"},     {0x63677270, "cgroup2"},     {0x6165676C, "pstore"},
      {0xcafe4a11, "bpf"},      {0x62656570, "configfs"},    {0x65735543, "fusectl"},
      {0x19800202, "mqueue"},   {0x42494e4d, "binfmt_misc"}, {0xf97cff8c, "selinuxfs"},
      {0xde5e81e4, "efivarfs"}, {0x6e736673, "nsfs"},        {0x958458f6, "hugetlbfs"},
      {0x534F434B, "sockfs"},   {0x50495045, "pipefs"},      {0x5a3c69f0, "aafs"},
      {0x1badface, "bdev"},     {0x43415d53, "smackfs"},
  };
  const auto type = static_cast<unsigned long>(fs.f_type) & 0xffffffffUL;
  for (const auto& [magic, name] : kPseudo)
    if (type == magic) return name;
  // /dev is a devtmpfs, which reports the type of a tmpfs: known by being the file system
  // mounted there.
  struct stat at, dev, root;
  if (::stat(folder.c_str(), &at) == 0 && ::stat("/dev", &dev) == 0 && ::stat("/", &root) == 0 &&
      dev.st_dev != root.st_dev && at.st_dev == dev.st_dev)
    return "devtmpfs";
  return {};
}

std::string FileSystem::listError(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return std::strerror(errno);
  ::closedir(dir);
  return {};
}

std::string FileSystem::openError(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  return {};
}

std::vector<std::string> FileSystem::listDirectory(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return names;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    names.push_back(std::move(name));
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<DirectoryEntry> FileSystem::readDirectory(const std::string& path, unsigned threads,
                                                      bool lookUpRegularFiles) {
  std::vector<DirectoryEntry> entries;
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return entries;
  std::vector<std::size_t> lookups;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    DirectoryEntry& found = entries.emplace_back();
    found.name = name;
    if (!lookUpRegularFiles && entry->d_type == DT_REG) {
      found.info.type = FileInfo::Type::Regular;
      found.lookedUp = false;
    } else {
      lookups.push_back(entries.size() - 1);
    }
  }
  // The lookups of a big folder (a calendar of thousands of files) are shared out to the pool.
  const int folder = ::dirfd(dir);
  WorkerPool(threads).forEach(
      lookups.size(),
      [&](std::size_t index) {
        DirectoryEntry& entry = entries[lookups[index]];
        struct stat st;
        if (::fstatat(folder, entry.name.c_str(), &st, 0) == 0) entry.info = fromStat(st);
      },
      kLookupsPerThread);
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return entries;
}

std::string FileSystem::normalisedPath(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) absolute = path;
  std::string text = absolute.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::string FileSystem::join(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string result(folder);
  if (result.back() != '/') result += '/';
  result += name;
  return result;
}

std::string FileSystem::homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

std::string FileSystem::expandTilde(std::string_view path) {
  if (path == "~") return homeFolder();
  if (path.size() >= 2 && path[0] == '~' && path[1] == '/')
    return join(homeFolder(), path.substr(2));
  return std::string(path);
}

void FileSystem::setReadObserver(ReadObserver observer) {
  std::lock_guard lock(observerMutex());
  observing().store(static_cast<bool>(observer), std::memory_order_release);
  readObserver() = std::move(observer);
}

}  // namespace tw
