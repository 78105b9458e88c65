// parallel_read: the floor of reading a store: lists the folder tree (the entries' own types, no
// further look-up) and reads every .ics file whole on a number of threads, each file opened,
// measured with fstat and read into a buffer of the thread's. Prints the bytes read.
//
//   parallel_read FOLDER [THREADS]
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

void list(const std::string& folder, std::vector<std::string>& files) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (name[0] == '.') continue;
    std::string path = folder + "/" + name;
    if (entry->d_type == DT_DIR) {
      list(path, files);
    } else if (entry->d_type == DT_REG) {
      const std::size_t length = std::strlen(name);
      if (length > 4 && std::strcmp(name + length - 4, ".ics") == 0)
        files.push_back(std::move(path));
    }
  }
  closedir(dir);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: parallel_read FOLDER [THREADS]\n");
    return 2;
  }
  const int threads = argc > 2 ? std::max(1, std::atoi(argv[2])) : 4;
  std::vector<std::string> files;
  list(argv[1], files);
  std::atomic<std::size_t> next{0}, total{0};
  auto work = [&] {
    std::vector<char> buffer;
    std::size_t bytes = 0;
    for (std::size_t i; (i = next.fetch_add(1)) < files.size();) {
      const int fd = open(files[i].c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      struct stat status {};
      if (fstat(fd, &status) == 0 && status.st_size > 0) {
        buffer.resize(static_cast<std::size_t>(status.st_size));
        ssize_t got = 0, at = 0;
        while (at < status.st_size && (got = read(fd, buffer.data() + at, buffer.size() - at)) > 0)
          at += got;
        bytes += static_cast<std::size_t>(at);
      }
      close(fd);
    }
    total += bytes;
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (auto& thread : pool) thread.join();
  std::printf("%zu files, %zu bytes\n", files.size(), total.load());
  return 0;
}
