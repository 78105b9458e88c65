// FileSystem::readFile reads files of every size whole, honours its limit to the byte, and reads
// files that tell no size (those of /proc) to their end.
#include <gtest/gtest.h>

#include <string>

#include "base/FileSystem.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

TEST(ReadFile, EverySizeWholeAndTheLimitToTheByte) {
  test::TempDir dir;
  const std::size_t sizes[] = {0, 1, 4095, 4096, 65535, 65536, 65537, (1u << 20) + 3};
  for (std::size_t size : sizes) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i * 7 % 26);
    const std::string path = dir.write("file-" + std::to_string(size) + ".ics", bytes);
    EXPECT_EQ(FileSystem::readFile(path), bytes) << size;
    EXPECT_EQ(FileSystem::readFile(path, size), bytes) << size;
    if (size > 0) {
      EXPECT_EQ(FileSystem::readFile(path, size - 1), std::nullopt) << size;
    }
  }
}

TEST(ReadFile, FilesWithoutASizeAreReadToTheirEnd) {
  const auto status = FileSystem::readFile("/proc/self/status");
  ASSERT_TRUE(status);
  EXPECT_EQ(status->rfind("Name:", 0), 0u);
  EXPECT_NE(status->find("\nVmPeak:"), std::string::npos);
  EXPECT_EQ(status->back(), '\n');
}

}  // namespace
}  // namespace tw
