// TestEnvironment: temporary folders and environment variables that tests set and restore.
#pragma once

#include <optional>
#include <string>

namespace tw::test {

// A fresh folder below the system's temporary folder, removed with its contents at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& relative) const { return path_ + "/" + relative; }
  // Writes a file (making its folders) and answers its path.
  std::string write(const std::string& relative, const std::string& content) const;

 private:
  std::string path_;
};

// Sets (or, with none, unsets) an environment variable for the lifetime of the guard.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// Path of a file below tests/fixtures.
std::string fixture(const std::string& relative);
// The checkout's top folder.
std::string sourceFolder();
// Where the desktop tests keep their screenshots: $TIDEWELL_SCREENSHOTS, else e2e-screenshots/
// in the build folder.
std::string screenshotFolder();
// The whole content of a file ("" when unreadable).
std::string readText(const std::string& path);

}  // namespace tw::test
