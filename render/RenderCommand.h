// RenderCommand: `tidewell render`, the timeline painted off screen into a PNG file.
#pragma once

#include <optional>
#include <string>

#include "cli/CommandOptions.h"
#include "render/RenderOptions.h"

namespace tw {

class View;

struct RenderCommand {
  // Paints one frame (or, with --follow, a frame whenever the picture has changed and settled,
  // at most once a second, until SIGINT or SIGTERM) and answers the exit status: 0; 2 for a
  // usage error; 1 when the store is missing or the file cannot be written. The file is
  // replaced whole or not at all.
  static int run(const CommandOptions& options);

  // The view painted into a picture of its size at the scale, as PNG bytes; text in the system
  // font is set in the family. None when the picture cannot be made.
  static std::optional<std::string> paint(View& view, double scale,
                                          const std::string& systemFontFamily);
};

}  // namespace tw
