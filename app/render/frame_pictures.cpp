/*
 * Draws one frame of a run offscreen and saves it as a PNG, turning a failed save into an
 * exception that names the path.
 */
#include "render/frame_pictures.h"

#include <stdexcept>

#include "platform/core/builtins.h"
#include "platform/core/runtime.h"
#include "platform/present/rendering.h"

namespace app {

// target_ is declared before renderer_, so its SDL renderer exists when renderer_ is built on it.
FramePictures::FramePictures(const std::filesystem::path& assetsDir, int width, int height)
    : target_(width, height), renderer_(target_.renderer(), assetsDir / "sprites") {}

void FramePictures::write(tw::Runtime& rt, const std::string& path, bool debug) {
  tw::DrawList list;
  tw::collectFrame(rt, list, debug);
  rt.inputQueue().controls().draw(rt, list);  // the same picture a window shows
  renderer_.options().debugOverlay = debug;
  renderer_.draw(list);
  std::string error;
  if (!target_.savePng(path, &error)) throw std::runtime_error(path + ": " + error);
}

}  // namespace app
