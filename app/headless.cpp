#include "headless.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/core/builtins.h"
#include "platform/present/rendering.h"
#include "platform/scene/asset_store.h"
#include "render/renderer.h"
#include "render/screenshot.h"

namespace app {
namespace {

// One software target and renderer for every screenshot of a run.
struct ShotMaker {
  ShotMaker(const std::string& assets, int w, int h)
      : target(w, h), renderer(target.renderer(), std::filesystem::path(assets) / "sprites") {}
  tw::render::SoftwareTarget target;
  tw::render::Renderer renderer;
};

std::unique_ptr<ShotMaker>& shotMaker() {
  static std::unique_ptr<ShotMaker> maker;
  return maker;
}

}  // namespace

void writeScreenshot(tw::Runtime& rt, const std::string& path, int width, int height, bool debug) {
  auto& maker = shotMaker();
  if (!maker) maker = std::make_unique<ShotMaker>(rt.assets().assetsDir(), width, height);
  // The camera's aspect follows the picture it draws.
  rt.forEachObject([&](tw::GameObject& o) {
    if (auto* c = o.getComponent<tw::Camera>())
      c->aspect = static_cast<float>(width) / static_cast<float>(height);
  });
  tw::DrawList list;
  tw::collectFrame(rt, list, debug);
  tw::OnScreenControls().draw(rt, list);  // the same picture a window shows, controls at rest
  maker->renderer.options().debugOverlay = debug;
  maker->renderer.draw(list);
  std::string error;
  if (!maker->target.savePng(path, &error)) throw std::runtime_error(path + ": " + error);
}

int runHeadless(Session& session) {
  const Options& o = session.options();
  tw::Runtime& rt = session.runtime();
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  const uint64_t frames = o.frames.value_or(600);
  const double step = 1.0 / o.fps;
  if (o.screenshotEvery > 0) std::filesystem::create_directories(o.screenshotDir);
  const uint64_t progressEvery = frames >= 6000 ? frames / 10 : 0;  // long runs say how far they are
  for (uint64_t i = 0; i < frames && !rt.app().quitRequested(); ++i) {
    session.frame(step);
    if (o.screenshotEvery > 0 && rt.time().frame % o.screenshotEvery == 0) {
      char name[64];
      std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(rt.time().frame));
      writeScreenshot(rt, (std::filesystem::path(o.screenshotDir) / name).string(), o.width, o.height,
                      o.debugOverlay);
    }
    if (progressEvery && (i + 1) % progressEvery == 0)
      std::fprintf(stderr, "trapworlds: frame %llu of %llu\n", static_cast<unsigned long long>(i + 1),
                   static_cast<unsigned long long>(frames));
  }
  if (!o.screenshotFile.empty()) writeScreenshot(rt, o.screenshotFile, o.width, o.height, o.debugOverlay);
  session.writeDump();
  shotMaker().reset();
  return 0;
}

}  // namespace app
