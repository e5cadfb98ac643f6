#pragma once
// Pictures of a run's frames without a window: what a window would show, drawn offscreen.

#include <filesystem>
#include <string>

#include "render/renderer.h"
#include "render/screenshot.h"
#include "sdl_parts.h"

namespace app {

/// One software target and renderer for every picture of a run.
class FramePictures : public PictureWriter {
 public:
  /// Throws std::runtime_error when SDL cannot draw offscreen.
  FramePictures(const std::filesystem::path& assetsDir, int width, int height);
  void write(tw::Runtime& runtime, const std::string& path, bool debug) override;

 private:
  tw::render::SoftwareTarget target_;
  tw::render::Renderer renderer_;
};

}  // namespace app
