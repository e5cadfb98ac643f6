#include <gtest/gtest.h>

#include <filesystem>

#include "art/pixel_art.h"
#include "render/renderer.h"
#include "render/screenshot.h"
#include "temp_folder.h"

namespace tw::render {
namespace {

// Every frame of every sprite file drawn in a grid (sprite_gallery.png in the folder TW_TEST_OUTPUT
// names, for looking at the art); each cell must show something, so a frame of only transparent pixels or a
// texture that failed to upload shows up here instead of as a hole in a level.
TEST(SpriteGallery, EveryFrameShowsOnScreen) {
  const auto folder = std::filesystem::path(TW_ASSETS_DIR) / "sprites";
  const auto sprites = art::loadSpriteFolder(folder);
  constexpr int kColumns = 13;
  constexpr float kCell = 3.0f;  // world units; 48 pixels each
  DrawList list;
  list.cameraHalfHeight = 12.5f;
  list.cameraCenter = {kColumns * kCell * 0.5f - 0.5f, -12.5f + kCell * 0.5f};
  list.canvasWidth = 1920, list.canvasHeight = 1200;
  std::vector<std::string> names;
  for (const auto& [name, art] : sprites) {
    for (const auto& frame : art.frames) {
      const int cell = static_cast<int>(names.size());
      DrawSprite s;
      s.sprite = name + "#" + frame.name;
      s.position = {static_cast<float>(cell % kColumns) * kCell,
                    static_cast<float>(-(cell / kColumns)) * kCell};
      const float fit =
          std::min(1.0f, (kCell - 0.2f) * 16.0f / static_cast<float>(std::max(frame.width, frame.height)));
      s.size = {static_cast<float>(frame.width) / 16.0f * fit,
                static_cast<float>(frame.height) / 16.0f * fit};
      list.sprites.push_back(s);
      names.push_back(s.sprite);
    }
  }
  SoftwareTarget target(1920, 1200);
  Renderer renderer(target.renderer(), folder);
  renderer.draw(list);
  EXPECT_TRUE(renderer.missingSprites().empty());
  target.savePng(testing_support::keepsakeFolder() / "sprite_gallery.png");
  const Color sky = list.background;
  for (size_t i = 0; i < list.sprites.size(); ++i) {
    const Vec2 centre = renderer.view().worldToOutput(list.sprites[i].position);
    int shown = 0;
    for (int dy = -20; dy <= 20; dy += 4)
      for (int dx = -20; dx <= 20; dx += 4)
        shown += !(target.pixel(static_cast<int>(centre.x + static_cast<float>(dx)),
                                static_cast<int>(centre.y + static_cast<float>(dy))) == sky);
    EXPECT_GT(shown, 3) << names[i] << " is invisible";
  }
}

}  // namespace
}  // namespace tw::render
