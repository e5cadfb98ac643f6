/*
 * Runs a session frame by frame at a fixed step, without waiting for a clock, and saves pictures
 * on the way when asked. The loop ends at the frame limit or when the game quits; in both cases
 * the final screenshot and then the dump are written after it.
 */
#include "headless.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "platform/scene/asset_store.h"

namespace app {

bool wantsPictures(const Options& o) {
  return !o.screenshotFile.empty() || o.screenshotEvery > 0;
}

int runHeadless(Session& session, const SdlParts* sdl) {
  const Options& o = session.options();
  tw::Runtime& rt = session.runtime();
  std::unique_ptr<PictureWriter> pictures;
  // The writer is made under the same two conditions that lead to the writes below, so they can
  // use it without a null check.
  if (wantsPictures(o)) {
    if (!sdl) throw std::logic_error("pictures asked for without the SDL module");
    pictures = sdl->makePictureWriter(rt.assets().assetsDir(), o.width, o.height);
  }
  const uint64_t frames = o.frames.value_or(600);
  const double step = 1.0 / o.fps;
  if (o.screenshotEvery > 0) std::filesystem::create_directories(o.screenshotDir);
  // 6000 frames report every 600, ten lines in all; 0 means no reports and is tested before the
  // modulo.
  const uint64_t progressEvery = frames >= 6000 ? frames / 10 : 0;  // long runs say how far they are
  for (uint64_t i = 0; i < frames && !rt.app().quitRequested(); ++i) {
    session.frame(step);
    if (o.screenshotEvery > 0 && rt.time().frame % o.screenshotEvery == 0) {
      char name[64];
      std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(rt.time().frame));
      pictures->write(rt, (std::filesystem::path(o.screenshotDir) / name).string(), o.debugOverlay);
    }
    if (progressEvery && (i + 1) % progressEvery == 0)
      std::fprintf(stderr, "trapworlds: frame %llu of %llu\n", static_cast<unsigned long long>(i + 1),
                   static_cast<unsigned long long>(frames));
  }
  if (!o.screenshotFile.empty()) pictures->write(rt, o.screenshotFile, o.debugOverlay);
  session.writeDump();
  return 0;
}

}  // namespace app
