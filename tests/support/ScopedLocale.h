// ScopedLocale: runs a test in a C library locale (LC_ALL and setlocale), restoring both after.
#pragma once

#include <clocale>
#include <string>

#include "tests/support/TestEnvironment.h"

namespace tw::test {

class ScopedLocale {
 public:
  explicit ScopedLocale(const std::string& name)
      : previous_(std::setlocale(LC_ALL, nullptr)), env_("LC_ALL", name) {
    available_ = std::setlocale(LC_ALL, name.c_str()) != nullptr;
  }
  ~ScopedLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

  // False when the machine lacks the locale (the test should skip).
  bool available() const { return available_; }

 private:
  std::string previous_;
  ScopedEnv env_;
  bool available_ = false;
};

}  // namespace tw::test
