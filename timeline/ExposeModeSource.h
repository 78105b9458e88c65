// ExposeModeSource: tells the timeline whether the hot-key full-screen view is up.
#pragma once

namespace tw {

// The application shell answers it; the timeline asks without knowing the shell.
class ExposeModeSource {
 public:
  virtual bool isInExposeMode() const = 0;

 protected:
  ~ExposeModeSource() = default;
};

}  // namespace tw
