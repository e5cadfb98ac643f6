// Frame time of a full level frame in the software renderer. It reads the wall clock, so it is
// disabled in normal runs; run it by hand:
//   build/dev/tests/tw_tests --gtest_also_run_disabled_tests --gtest_filter='*RenderTiming*'
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "render/renderer.h"
#include "render/screenshot.h"
#include "temp_folder.h"

namespace tw::render {
namespace {

// The name may carry a frame after '#', as in "coin#2".
DrawSprite tile(const std::string& name, float x, float y, int layer) {
  DrawSprite s;
  s.sprite = name;
  s.position = {x, y};
  s.sortingLayer = layer;
  return s;
}

// About 400 sprites, all on screen: scenery, two ground rows, a brick wall, blocks, coins,
// enemies (some mirrored, one turning), plus the hud texts and the on-screen controls.
DrawList busyLevelFrame() {
  DrawList list;
  // 15 units tall at 1280 x 720 is 48 pixels a unit and about 26.67 units across, so the view runs
  // from x 0 to about 26.66 and 27 columns of tiles fill it.
  list.cameraCenter = {13.33f, 7.5f};
  list.cameraHalfHeight = 7.5f;
  for (int i = 0; i < 6; ++i)
    list.sprites.push_back(
        tile("cloud", 2.0f + static_cast<float>(i) * 4.5f, 12.5f + static_cast<float>(i % 2), 0));
  for (int i = 0; i < 4; ++i)
    list.sprites.push_back(tile("hill", 3.0f + static_cast<float>(i) * 7.0f, 3.0f, 0));
  for (int x = 0; x < 27; ++x) {
    list.sprites.push_back(tile("ground", static_cast<float>(x) + 0.5f, 0.5f, 1));
    list.sprites.push_back(tile("ground_top", static_cast<float>(x) + 0.5f, 1.5f, 1));
  }
  // Skipping cells where x + y divides by 7 cuts diagonal gaps into the wall: 232 of its 270 cells
  // are filled. Rows 0, 4 and 8 are hard blocks, the others brick.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 27; ++x)
      if ((x + y) % 7 != 0)
        list.sprites.push_back(tile(y % 4 == 0 ? "hard_block" : "brick", static_cast<float>(x) + 0.5f,
                                    static_cast<float>(y) + 2.5f, 1));
  // Two rows of 30 coins, 0.9 apart so that the last, at x 26.6, still has its centre in view; i %
  // 4 cycles through the frames.
  for (int i = 0; i < 60; ++i)
    list.sprites.push_back(tile("coin#" + std::to_string(i % 4), 0.5f + static_cast<float>(i % 30) * 0.9f,
                                13.5f - static_cast<float>(i / 30) * 0.8f, 2));
  for (int x = 0; x < 27; ++x)
    list.sprites.push_back(tile("used_block", static_cast<float>(x) + 0.5f, 14.5f, 1));
  for (int i = 0; i < 10; ++i)
    list.sprites.push_back(tile("ghost", 1.5f + static_cast<float>(i) * 2.6f, 10.0f, 3));
  for (int i = 0; i < 10; ++i) {
    DrawSprite walker =
        tile(i % 2 ? "walker#walk1" : "walker#walk2", 1.0f + static_cast<float>(i) * 2.6f, 12.0f, 3);
    // Odd walkers face the other way. Number 3 is odd as well, so it is both mirrored and turned.
    if (i % 2) walker.scale = {-1, 1};
    if (i == 3) walker.rotationDeg = 30;
    list.sprites.push_back(walker);
  }
  list.sprites.push_back(tile("neko#walk2", 5.0f, 12.0f, 3));
  for (const char* text : {"SCORE 001200", "COINS x 12", "WORLD 1-1", "TIME 321"}) {
    DrawWidget w;
    w.kind = DrawWidget::Kind::Text;
    // The number of widgets so far serves as the column: 40, 340, 640 and 940.
    w.x = 40.0f + 300.0f * static_cast<float>(list.widgets.size());
    w.y = 20, w.w = 280, w.h = 40;
    w.text = text;
    list.widgets.push_back(w);
  }
  for (const char* control : {"stick_base", "jump_button", "dash_off", "crouch_button"}) {
    DrawWidget w;
    w.kind = DrawWidget::Kind::Image;
    w.sprite = control;
    // Takes off the four texts already listed, so the controls start again at 40. The subtraction
    // is unsigned and would wrap if fewer than four widgets came first.
    w.x = 40.0f + 300.0f * static_cast<float>(list.widgets.size() - 4);
    w.y = 580, w.w = 110, w.h = 110;
    list.widgets.push_back(w);
  }
  return list;
}

TEST(RenderTiming, DISABLED_FullLevelFrameAt1280x720InSoftware) {
  SoftwareTarget target(1280, 720);
  Renderer renderer(target.renderer(), std::filesystem::path(TW_ASSETS_DIR) / "sprites");
  // Built once, outside the timed loop, so the figures leave out the cost of making the list.
  const DrawList frame = busyLevelFrame();
  renderer.draw(frame);  // warm the text cache, as every frame after the first finds it
  std::vector<double> ms;
  for (int i = 0; i < 200; ++i) {
    // The steady clock never steps backwards, so a clock adjustment during the run cannot spoil a
    // sample.
    auto start = std::chrono::steady_clock::now();
    renderer.draw(frame);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  // Sorting lets the percentiles be read by index: of 200 samples the median is entry 100 and the
  // 95th percentile entry 200 * 95 / 100 = 190.
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (double m : ms) sum += m;
  // The figures are printed and not compared with a limit, so a slow machine does not fail the
  // test.
  std::printf("%zu sprites, %d drawn: median %.2f ms, mean %.2f ms, 95th %.2f ms over %zu frames\n",
              frame.sprites.size(), renderer.stats().spritesDrawn, ms[ms.size() / 2],
              sum / static_cast<double>(ms.size()), ms[ms.size() * 95 / 100], ms.size());
  // Saved after the timing, so writing the PNG does not count; the picture shows what was
  // measured.
  target.savePng(testing_support::keepsakeFolder() / "render_timing_frame.png");
}

}  // namespace
}  // namespace tw::render
