/*
 * Gives tests folders and environment variables that undo themselves, and finds and reads the
 * files they need. TempDir and ScopedEnv do their work in the constructor and reverse it in the
 * destructor; the free functions build paths, mostly from compile-time macros, or read a file
 * whole.
 */
#include "tests/support/TestEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tw::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tidewell-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code error;
  // With an error code remove_all reports a failure instead of throwing, which would end the
  // program in a destructor.
  std::filesystem::remove_all(path_, error);
}

std::string TempDir::write(const std::string& relative, const std::string& content) const {
  // An absolute path here would replace path_ and write outside the folder.
  std::filesystem::path target = std::filesystem::path(path_) / relative;
  std::filesystem::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary);
  out << content;
  return target.string();
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  // Copied, since setenv may free what getenv points to. Guards on the same name must end in
  // reverse order to restore the first value.
  if (const char* old = std::getenv(name_.c_str())) previous_ = old;
  if (value)
    setenv(name_.c_str(), value->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (previous_)
    setenv(name_.c_str(), previous_->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

std::string fixture(const std::string& relative) {
  return std::string(TIDEWELL_FIXTURES) + "/" + relative;
}

std::string sourceFolder() {
  return std::filesystem::weakly_canonical(std::filesystem::path(TIDEWELL_FIXTURES) / ".." / "..")
      .string();
}

std::string screenshotFolder() {
  const char* chosen = std::getenv("TIDEWELL_SCREENSHOTS");
  if (chosen && *chosen) return chosen;
  return (std::filesystem::path(TIDEWELL_BINARY).parent_path() / "e2e-screenshots").string();
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

}  // namespace tw::test
