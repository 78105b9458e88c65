#include "render/AtomicFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tw {

namespace {

mode_t newFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// What a path that exists is, when it is no regular file: the reason it is not written to.
std::string notAFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
  if (S_ISSOCK(mode)) return "a socket";
  return "no regular file";
}

}  // namespace

bool AtomicFileWriter::write(const std::string& given, std::string_view bytes, std::string& error) {
  if (given.empty() || given.back() == '/') {
    error = "'" + given + "' is no file name";
    return false;
  }
  // A symbolic link stays one: the file it leads to is replaced.
  std::string path = given;
  struct stat link;
  if (::lstat(given.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    char* resolved = ::realpath(given.c_str(), nullptr);
    if (!resolved) {
      error = "cannot write " + given +
              (errno == ENOENT ? std::string(": it is a symbolic link to nothing")
                               : ": its symbolic link cannot be followed (" +
                                     std::string(std::strerror(errno)) + ")");
      return false;
    }
    path = resolved;
    std::free(resolved);
  }
  // Only a regular file is replaced; a device, pipe, socket or folder stays as it is.
  struct stat existing;
  bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    error = "cannot write " + given + ": it is " + notAFile(existing.st_mode) +
            ", not a regular file (--out - writes to standard output)";
    return false;
  }
  std::size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temporary =
      (slash == std::string::npos ? std::string() : folder) + "." + name + ".XXXXXX";
  std::vector<char> buffer(temporary.begin(), temporary.end());
  buffer.push_back('\0');
  int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
  if (fd < 0) {
    error = "cannot write in " + folder + ": " + std::strerror(errno);
    return false;
  }
  temporary = buffer.data();
  auto fail = [&](const std::string& what) {
    error = what + " " + given + ": " + std::strerror(errno);
    ::close(fd);
    ::unlink(temporary.c_str());
    return false;
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("cannot write");
    done += static_cast<std::size_t>(n);
  }
  // A file replaced keeps its permissions; a new one gets those of a newly made file.
  if (::fchmod(fd, exists ? existing.st_mode & 07777 : newFileMode()) != 0)
    return fail("cannot set the permissions of");
  if (::fsync(fd) != 0) return fail("cannot write");
  if (::close(fd) != 0) {
    error = "cannot write " + given + ": " + std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    error = "cannot write " + given + ": " + std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace tw
