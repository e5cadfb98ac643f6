// The SDL module's entry point: the one symbol the executable looks up in trapworlds_sdl.so.

#include <SDL.h>

#include "desktop.h"
#include "render/frame_pictures.h"
#include "sdl_parts.h"

namespace app {
namespace {

std::unique_ptr<PictureWriter> makePictureWriter(const std::string& assetsDir, int width, int height) {
  // Offscreen drawing needs no display; nothing may go looking for one.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  return std::make_unique<FramePictures>(assetsDir, width, height);
}

constexpr SdlParts kParts{static_cast<int (*)(const Options&, const SessionMaker&)>(runDesktop),
                          makePictureWriter};

}  // namespace
}  // namespace app

extern "C" const app::SdlParts* trapworlds_sdl_parts(int version) {
  return version == app::kSdlPartsVersion ? &app::kParts : nullptr;
}
