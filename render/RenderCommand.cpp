/*
 * Paints the timeline off screen and writes it out as a PNG, to a file or to standard output. run
 * checks the options, copies the user's settings into memory, chooses the store and brings in
 * subscriptions and desktop calendars before it makes the model and the frame. Without --follow
 * the clock is held still and one picture is written; with it, follow paints on a timer and writes
 * only changes. Both ways go through paint and writeFrame, and a failure in either gives exit
 * status 1.
 */
#include "render/RenderCommand.h"

#include <strings.h>
#include <cstdio>
#include <memory>

#include "backends/cairo/CairoImage.h"
#include "backends/cairo/DesktopFont.h"
#include "base/Clock.h"
#include "base/DefaultsStore.h"
#include "base/FixedClock.h"
#include "base/PropertyList.h"
#include "base/RunLoop.h"
#include "base/ScopedClock.h"
#include "base/ShiftedClock.h"
#include "base/Timer.h"
#include "calendar/StoreLocation.h"
#include "cli/AgendaCommand.h"
#include "cli/OutputStream.h"
#include "cli/QuitOnSignal.h"
#include "model/CalloutQueue.h"
#include "model/DataModel.h"
#include "preferences/Preferences.h"
#include "render/AtomicFileWriter.h"
#include "render/TimelineFrame.h"
#include "ui/View.h"

namespace tw {

namespace {

int usageError(const std::string& message) {
  std::fprintf(stderr, "tidewell: %s (see tidewell --help)\n", message.c_str());
  return 2;
}

bool writeFrame(const std::string& path, const std::optional<std::string>& png) {
  if (!png) {
    std::fprintf(stderr, "tidewell: cannot make the picture\n");
    return false;
  }
  if (path == "-") {
    // For pipes: the PNG on standard output.
    if (OutputStream::write(*png)) return true;
    std::fprintf(stderr, "tidewell: cannot write the picture to standard output\n");
    return false;
  }
  std::string error;
  if (!AtomicFileWriter::write(path, *png, error)) {
    std::fprintf(stderr, "tidewell: %s\n", error.c_str());
    return false;
  }
  return true;
}

// Keeps the file current: once a second, paints the frame and writes it when it differs from
// the one written last and the timeline is not in the middle of a cross-fade.
int follow(TimelineFrame& frame, const RenderOptions& render, const std::string& family) {
  RunLoop& loop = RunLoop::Global();
  std::optional<std::string> written;
  int status = 0;
  auto tick = [&] {
    // A frame in mid-fade is skipped, not queued: the tick a second later looks again.
    if (!frame.settled()) return;
    std::optional<std::string> png = RenderCommand::paint(frame.view(), render.scale, family);
    // A picture that could not be made is not skipped here: it goes on to writeFrame, which
    // reports it and ends the run with status 1.
    if (png && png == written) return;
    if (!writeFrame(render.out, png)) {
      status = 1;
      loop.quit();
      return;
    }
    written = std::move(png);
  };
  std::shared_ptr<Timer> timer = loop.scheduleTimer(1, true, tick);
  tick();
  // If the first tick failed, quit was called before the loop ran, so the loop is not entered.
  if (status == 0) loop.run();
  // tick refers to locals of this function and must not run once they are gone.
  timer->invalidate();
  return status;
}

}  // namespace

std::optional<std::string> RenderCommand::paint(View& view, double scale,
                                                const std::string& systemFontFamily) {
  Rect bounds = view.bounds();
  // Bounds are in points and the image is made at the scale: 1280 by 400 at 2 is 2560 by 800
  // pixels.
  std::unique_ptr<CairoImage> image =
      CairoImage::create({bounds.width, bounds.height}, static_cast<float>(scale));
  if (!image) return std::nullopt;
  image->cairoContext().setSystemFontFamily(systemFontFamily);
  view.drawRect(image->context(), bounds);
  return image->pngBytes();
}

int RenderCommand::run(const CommandOptions& options) {
  std::string error;
  std::optional<RenderOptions> render = RenderOptions::parse(options.extra, error);
  if (!render) return usageError(error);
  if (options.json) return usageError("render writes a picture; --json does not apply");

  // Rendering saves no setting: the user's settings are read into a store kept in memory, so
  // whatever the objects below would write stays there.
  DefaultsStore defaults;
  // A settings file that cannot be read, or that holds no dictionary, leaves the store empty and
  // the run goes on.
  if (auto stored = readPropertyListFile(DefaultsStore::defaultPath());
      stored && stored->isDictionary()) {
    for (const auto& [key, value] : stored->asDictionary()) defaults.setObject(key, value);
  }
  Preferences preferences(defaults);
  StoreChoice choice = AgendaCommand::chooseStore(options, defaults);
  if (!choice.ok()) {
    std::fprintf(stderr, "tidewell: %s\n", choice.error.c_str());
    return choice.exitStatus();
  }
  if (!choice.notice.empty()) std::fprintf(stderr, "%s\n", choice.notice.c_str());
  AgendaCommand::fetchSubscriptions(choice.location);
  AgendaCommand::readDesktopCalendars(options, choice.location);
  std::string family =
      render->fontFamily.empty() ? DesktopFont::interfaceFamily() : render->fontFamily;
  if (!render->fontFamily.empty()) {
    // A family that is not installed is drawn in another one: say which.
    std::string drawn = DesktopFont::drawnFamily(family);
    // Case is ignored, so asking for 'dejavu sans' and getting 'DejaVu Sans' gives no warning.
    if (strcasecmp(drawn.c_str(), family.c_str()) != 0)
      std::fprintf(stderr, "tidewell: no font family '%s' is installed; drawing with '%s'\n",
                   family.c_str(), drawn.c_str());
  }

  if (options.follow) {
    QuitOnSignal quitOnSignal(RunLoop::Global());  // before the watcher's thread
    // Locals are destroyed in reverse order: scoped goes before the clock it refers to, and the
    // model and frame go before both.
    std::unique_ptr<ShiftedClock> shifted;
    std::unique_ptr<ScopedClock> scoped;
    if (options.now) {
      shifted = std::make_unique<ShiftedClock>(*options.now);
      scoped = std::make_unique<ScopedClock>(*shifted);
    }
    DataModel model(choice.location, &defaults, true);
    TimelineFrame frame(model, preferences, *render, family, true);
    CalloutQueue::Global().doCallout();
    return follow(frame, *render, family);
  }

  // One frame of a moment held still.
  FixedClock clock(options.now ? *options.now : Clock::now());
  // The clock is in place before the model and the frame are made, so that both work from the same
  // moment.
  ScopedClock scoped(clock);
  DataModel model(choice.location, &defaults, false);
  TimelineFrame frame(model, preferences, *render, family, false);
  return writeFrame(render->out, paint(frame.view(), render->scale, family)) ? 0 : 1;
}

}  // namespace tw
