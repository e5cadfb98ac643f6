// trapworlds: the game, in a window or headless.

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "headless.h"
#include "options.h"
#include "platform/input/input_script.h"
#include "platform/scene/scene_error.h"
#include "sdl_module.h"
#include "session.h"

namespace {

// What of the run needs the SDL module, for the message when it is missing.
const char* sdlNeededBy(const app::Options& o) {
  if (!o.headless) return "the window";
  return o.screenshotFile.empty() ? "--screenshot-every" : "--screenshot";
}

}  // namespace

int main(int argc, char** argv) {
  app::Options options;
  try {
    options = app::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const app::UsageError& e) {
    std::fprintf(stderr, "trapworlds: %s\n%s", e.what(), app::usageText());
    return 2;
  }
  if (options.help) {
    std::fputs(app::usageText(), stdout);
    return 0;
  }
  // The window and pictures need the SDL module: found first, before anything of the run is touched.
  const app::SdlParts* sdl = nullptr;
  if (!options.headless || app::wantsPictures(options)) {
    try {
      sdl = &app::loadSdlParts();
    } catch (const app::SdlModuleError& e) {
      std::fprintf(stderr,
                   "trapworlds: %s\ntrapworlds: %s needs it; --headless without pictures runs without it\n",
                   e.what(), sdlNeededBy(options));
      return 3;
    }
  }
  try {
    if (!options.headless)
      return sdl->runDesktop(options, [&options] { return std::make_unique<app::Session>(options); });
    app::Session session(options);
    return app::runHeadless(session, sdl);
  } catch (const tw::SceneError& e) {
    std::fprintf(stderr, "trapworlds: bad scene data: %s\n", e.what());
    return 1;
  } catch (const tw::InputScriptError& e) {
    std::fprintf(stderr, "trapworlds: bad input script: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "trapworlds: %s\n", e.what());
    return 1;
  }
}
