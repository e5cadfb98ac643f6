// trapworlds: the game, in a window or headless.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "desktop.h"
#include "headless.h"
#include "options.h"
#include "platform/input/input_script.h"
#include "platform/scene/scene_error.h"
#include "session.h"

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
  try {
    app::Session session(options);
    return options.headless ? app::runHeadless(session) : app::runDesktop(session);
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
