#include "render/renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/present/canvas_layout.h"
#include "render/screenshot.h"
#include "temp_folder.h"

namespace tw::render {
namespace {

const std::filesystem::path kSprites = std::filesystem::path(TW_ASSETS_DIR) / "sprites";
const Color kSky = Color::fromBytes(92, 148, 252);

::testing::AssertionResult sameColour(Color got, Color want) {
  auto byte = [](float v) { return static_cast<int>(std::lround(v * 255)); };
  if (std::abs(byte(got.r) - byte(want.r)) <= 2 && std::abs(byte(got.g) - byte(want.g)) <= 2 &&
      std::abs(byte(got.b) - byte(want.b)) <= 2)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << byte(got.r) << ", " << byte(got.g) << ", " << byte(got.b) << "), want ("
         << byte(want.r) << ", " << byte(want.g) << ", " << byte(want.b) << ")";
}

DrawSprite sprite(const std::string& name, Vec2 at, int layer = 1, int order = 0) {
  DrawSprite s;
  s.sprite = name;
  s.position = at;
  s.sortingLayer = layer;
  s.sortingOrder = order;
  return s;
}

DrawWidget widget(DrawWidget::Kind kind, float x, float y, float w, float h, const std::string& spriteName) {
  DrawWidget made;
  made.kind = kind;
  made.x = x, made.y = y, made.w = w, made.h = h;
  made.sprite = spriteName;
  return made;
}

// A short stretch of level: camera 15 units tall, so 48 pixels a unit (3 screen pixels per art pixel).
DrawList fixtureLevel() {
  DrawList list;
  list.cameraCenter = {13.0f, 7.5f};
  list.cameraHalfHeight = 7.5f;
  list.sprites.push_back(sprite("hill", {22.0f, 3.0f}, 0));
  list.sprites.push_back(sprite("cloud", {6.0f, 12.5f}, 0));
  list.sprites.push_back(sprite("bush", {11.0f, 2.5f}, 0));
  for (int x = -1; x < 27; ++x) {
    list.sprites.push_back(sprite("ground", {static_cast<float>(x) + 0.5f, 0.5f}));
    list.sprites.push_back(sprite("ground_top", {static_cast<float>(x) + 0.5f, 1.5f}));
  }
  list.sprites.push_back(sprite("brick", {2.5f, 5.5f}));
  list.sprites.push_back(sprite("question#1", {3.5f, 5.5f}));
  list.sprites.push_back(sprite("brick", {4.5f, 5.5f}));
  list.sprites.push_back(sprite("coin", {3.5f, 7.0f}));
  list.sprites.push_back(sprite("pipe_top", {18.0f, 3.5f}));
  list.sprites.push_back(sprite("pipe_body", {18.0f, 2.5f}));
  list.sprites.push_back(sprite("neko", {5.0f, 2.5f}, 2));
  DrawSprite walker = sprite("walker#walk2", {14.0f, 2.5f}, 2);
  walker.scale = {-1.0f, 1.0f};
  list.sprites.push_back(walker);
  list.sprites.push_back(sprite("pole", {24.5f, 2.5f}));
  list.sprites.push_back(sprite("pole", {24.5f, 3.5f}));
  list.sprites.push_back(sprite("pole_top", {24.5f, 4.5f}));
  list.sprites.push_back(sprite("flag", {23.75f, 3.75f}, 1, 1));
  DrawWorldText sign;
  sign.text = "Hello, Neko!";
  sign.position = {3.5f, 8.5f};
  sign.height = 0.6f;
  sign.color = Color::fromBytes(255, 255, 255);
  list.worldTexts.push_back(sign);

  DrawWidget score = widget(DrawWidget::Kind::Text, 24, 16, 400, 40, "");
  score.text = "SCORE 001200   WORLD 1-1";
  score.fontSize = 30;
  score.align = 0;
  list.widgets.push_back(score);
  list.widgets.push_back(widget(DrawWidget::Kind::Panel, 440, 180, 400, 300, "panel"));
  DrawWidget title = widget(DrawWidget::Kind::Text, 440, 200, 400, 80, "");
  title.text = "暂停";
  title.fontSize = 56;
  list.widgets.push_back(title);
  DrawWidget resume = widget(DrawWidget::Kind::Button, 490, 300, 300, 64, "button");
  resume.text = "Resume 继续";
  resume.fontSize = 30;
  resume.selected = true;
  list.widgets.push_back(resume);
  DrawWidget quit = widget(DrawWidget::Kind::Button, 490, 390, 300, 64, "button");
  quit.text = "Quit";
  quit.fontSize = 30;
  quit.interactable = false;
  list.widgets.push_back(quit);
  list.widgets.push_back(widget(DrawWidget::Kind::Image, 40, 560, 120, 120, "stick_base"));
  list.widgets.push_back(widget(DrawWidget::Kind::Image, 1120, 580, 96, 96, "jump_button"));
  return list;
}

TEST(Renderer, DrawsTheFixtureLevelToAPng) {
  SoftwareTarget target(1280, 720);
  Renderer renderer(target.renderer(), kSprites);
  ASSERT_EQ(renderer.fontProblem(), "");
  renderer.draw(fixtureLevel());
  EXPECT_TRUE(renderer.missingSprites().empty());
  std::string error;
  const auto png = testing_support::keepsakeFolder() / "render_fixture.png";
  ASSERT_TRUE(target.savePng(png, &error)) << error;
  EXPECT_TRUE(std::filesystem::file_size(png) > 10000);

  EXPECT_TRUE(sameColour(target.pixel(1279, 719 - 200), kSky));
  EXPECT_TRUE(sameColour(target.pixel(2, 100), kSky));
  // Neko's centre (world 5, 2.5) lands at (256, 600): the art pixel there is its pink nose.
  EXPECT_TRUE(sameColour(target.pixel(256, 600), Color::fromBytes(0xff, 0x7a, 0xa8)));
  // The selected button's outline, just outside its top edge.
  EXPECT_TRUE(sameColour(target.pixel(640, 298), Color::fromBytes(255, 240, 120)));
  // The greyed button is darker than the live one at the same spot of its art.
  Color live = target.pixel(500, 340), greyed = target.pixel(500, 430);
  EXPECT_LT(greyed.r + greyed.g + greyed.b, live.r + live.g + live.b);
  // The Chinese title put ink somewhere in its box over the panel's fill.
  Color panelFill = target.pixel(460, 470);
  int differing = 0;
  for (int x = 560; x < 720; x += 2) differing += !sameColour(target.pixel(x, 240), panelFill);
  EXPECT_GT(differing, 5);
}

// A two-pixel sprite, red on the left and blue on the right, shows every transform unambiguously.
class RendererTransforms : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing_support::freshTestFolder() / "sprites";
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / "lr.txt") << "r = #ff0000\nb = #0000ff\nrb\n";
    std::ofstream(folder_ / "g.txt") << "g = #00ff00\ng\n";
  }

  // Draws one sprite list on a 160 x 90 output with a camera 9 units tall (10 pixels a unit).
  SoftwareTarget& draw(std::vector<DrawSprite> sprites, RenderOptions options = {}) {
    DrawList list;
    list.cameraHalfHeight = 4.5f;
    list.canvasWidth = 160, list.canvasHeight = 90;
    list.sprites = std::move(sprites);
    Renderer renderer(target_.renderer(), folder_, options);
    renderer.draw(list);
    return target_;
  }

  std::filesystem::path folder_;
  SoftwareTarget target_{160, 90};
};

TEST_F(RendererTransforms, FlipRotateTintAndSort) {
  const Color red = Color::fromBytes(255, 0, 0), blue = Color::fromBytes(0, 0, 255),
              green = Color::fromBytes(0, 255, 0);
  DrawSprite big = sprite("lr", {0, 0});
  big.size = {4, 2};  // 40 x 20 pixels around the output centre (80, 45)
  {
    auto& out = draw({big});
    EXPECT_TRUE(sameColour(out.pixel(70, 45), red));
    EXPECT_TRUE(sameColour(out.pixel(90, 45), blue));
    EXPECT_TRUE(sameColour(out.pixel(5, 5), kSky));
  }
  {
    DrawSprite mirrored = big;
    mirrored.scale = {-1, 1};
    auto& out = draw({mirrored});
    EXPECT_TRUE(sameColour(out.pixel(70, 45), blue));
    EXPECT_TRUE(sameColour(out.pixel(90, 45), red));
  }
  {
    DrawSprite turned = big;
    turned.rotationDeg = 90;  // counter-clockwise: the left (red) half swings down
    auto& out = draw({turned});
    EXPECT_TRUE(sameColour(out.pixel(80, 55), red));
    EXPECT_TRUE(sameColour(out.pixel(80, 35), blue));
  }
  {
    DrawSprite tinted = big;
    tinted.tint = {0.5f, 1, 1, 1};
    auto& out = draw({tinted});
    EXPECT_TRUE(sameColour(out.pixel(70, 45), Color::fromBytes(128, 0, 0)));
  }
  {
    // Listed first but on a later layer, or a higher order in the same layer: drawn on top.
    DrawSprite front = sprite("g", {0, 0}, 2);
    front.size = {1, 1};
    auto& out = draw({front, big});
    EXPECT_TRUE(sameColour(out.pixel(80, 45), green));
    DrawSprite sameLayerHigherOrder = sprite("g", {0, 0}, 1, 3);
    sameLayerHigherOrder.size = {1, 1};
    big.sortingLayer = 1;
    auto& again = draw({sameLayerHigherOrder, big});
    EXPECT_TRUE(sameColour(again.pixel(80, 45), green));
  }
}

// A framed sprite (a panel) keeps its border pixels at their size however large the widget: rings of
// red, green and blue, two pixels of border drawn 3 canvas units a pixel; a plain image stretches.
TEST_F(RendererTransforms, AFramedImageKeepsItsBorderAtAnySize) {
  std::ofstream(folder_ / "framed.txt") << "border 2\nr = #ff0000\ng = #00ff00\nb = #0000ff\n"
                                           "rrrrrr\nrggggr\nrgbbgr\nrgbbgr\nrggggr\nrrrrrr\n";
  std::ofstream(folder_ / "plain.txt") << "r = #ff0000\ng = #00ff00\nb = #0000ff\n"
                                          "rrrrrr\nrggggr\nrgbbgr\nrgbbgr\nrggggr\nrrrrrr\n";
  const Color red = Color::fromBytes(255, 0, 0), green = Color::fromBytes(0, 255, 0),
              blue = Color::fromBytes(0, 0, 255);
  for (float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    SoftwareTarget out(static_cast<int>(160 * scale), static_cast<int>(90 * scale));
    DrawList list;
    list.canvasWidth = 160, list.canvasHeight = 90;
    list.widgets.push_back(widget(DrawWidget::Kind::Image, 20, 15, 120, 60, "framed"));
    Renderer renderer(out.renderer(), folder_);
    renderer.draw(list);
    auto at = [&](float x, float y) {
      return out.pixel(static_cast<int>(x * scale), static_cast<int>(y * scale));
    };
    EXPECT_TRUE(sameColour(at(21, 45), red));
    EXPECT_TRUE(sameColour(at(24.5f, 45), green));
    EXPECT_TRUE(sameColour(at(30, 45), blue));
    EXPECT_TRUE(sameColour(at(138.5f, 45), red));
    EXPECT_TRUE(sameColour(at(80, 17), red));
    EXPECT_TRUE(sameColour(at(80, 20), green));
    EXPECT_TRUE(sameColour(at(80, 45), blue));
    list.widgets[0].sprite = "plain";
    renderer.draw(list);
    EXPECT_TRUE(sameColour(at(30, 45), red));  // 20 units a pixel: still the outer ring
  }
}

// A backdrop drifts by (1 - parallax) of the camera's move and repeats to fill the view; a look draws
// NAME_LOOK where it exists and NAME where it does not. 10 output pixels a unit, 1 art pixel a unit.
TEST_F(RendererTransforms, BackdropsDriftByTheirParallaxAndALookSwapsTheSpritesItHas) {
  const Color red = Color::fromBytes(255, 0, 0), blue = Color::fromBytes(0, 0, 255),
              green = Color::fromBytes(0, 255, 0);
  std::ofstream(folder_ / "g_night.txt") << "b = #0000ff\nb\n";
  // Eight units wide: red on the left half, blue on the right; a strip one unit high.
  std::ofstream(folder_ / "strip.txt") << "r = #ff0000\nb = #0000ff\nrrrrbbbb\n";
  auto frame = [&](Vec2 camera, float parallax, bool repeat, const std::string& look) -> SoftwareTarget& {
    DrawList list;
    list.cameraHalfHeight = 4.5f;
    list.canvasWidth = 160, list.canvasHeight = 90;
    list.cameraCenter = camera;
    DrawBackdrop strip;
    strip.sprite = "strip";
    strip.topLeft = {-8.0f, 0.5f};  // spans x -8..0, y -0.5..0.5 with the camera at the origin
    strip.unitsPerPixel = 1.0f;
    strip.parallax = {parallax, 1.0f};
    strip.repeatX = repeat;
    list.backdrops.push_back(strip);
    list.look = look;
    DrawSprite marker = sprite("g", {camera.x, camera.y + 3.0f});
    marker.size = {1, 1};
    list.sprites.push_back(marker);
    Renderer renderer(target_.renderer(), folder_);
    renderer.draw(list);
    EXPECT_TRUE(renderer.missingSprites().empty());
    return target_;
  };
  {
    auto& out = frame({0, 0}, 1.0f, false, "");
    EXPECT_TRUE(sameColour(out.pixel(5, 45), red));     // x -7.5
    EXPECT_TRUE(sameColour(out.pixel(75, 45), blue));   // x -0.5
    EXPECT_TRUE(sameColour(out.pixel(85, 45), kSky));   // x 0.5: past its end, not repeated
    EXPECT_TRUE(sameColour(out.pixel(80, 15), green));  // the marker, in no look
  }
  {
    // The camera 4 units right: at half parallax the strip follows it 2 units, so it spans x -6..2
    // (output x -20..60) where the level's own x -8..0 went to -40..40.
    auto& out = frame({4, 0}, 0.5f, false, "");
    EXPECT_TRUE(sameColour(out.pixel(15, 45), red));
    EXPECT_TRUE(sameColour(out.pixel(25, 45), blue));
    EXPECT_TRUE(sameColour(out.pixel(55, 45), blue));
    EXPECT_TRUE(sameColour(out.pixel(65, 45), kSky));
  }
  {
    // Parallax 0 stands still on the screen and, repeated, covers the whole width.
    auto& out = frame({100, 0}, 0.0f, true, "night");
    EXPECT_TRUE(sameColour(out.pixel(5, 45), red));
    EXPECT_TRUE(sameColour(out.pixel(75, 45), blue));
    EXPECT_TRUE(sameColour(out.pixel(85, 45), red));  // the next copy
    EXPECT_TRUE(sameColour(out.pixel(155, 45), blue));
    EXPECT_TRUE(sameColour(out.pixel(80, 15), blue));  // "g" drawn as "g_night"
    EXPECT_TRUE(sameColour(out.pixel(80, 70), kSky));  // the strip stays one unit high
  }
}

// A canvas text reads on any sky: dark ink on a night sky gets a light rim, light ink on a pale sky a
// dark one; a button's own label stays plain.
TEST(Renderer, CanvasTextsGetARimOfTheOppositeBrightness) {
  struct Case {
    Color sky, ink;
    bool wantLightRim;
  };
  const Case cases[] = {{Color::fromBytes(10, 12, 36), Color::fromBytes(26, 16, 48), true},
                        {Color::fromBytes(200, 230, 255), Color::fromBytes(255, 255, 255), false}};
  for (const Case& c : cases) {
    SoftwareTarget out(320, 180);
    Renderer renderer(out.renderer(), kSprites);
    ASSERT_EQ(renderer.fontProblem(), "");
    DrawList list;
    list.canvasWidth = 320, list.canvasHeight = 180;
    list.background = c.sky;
    DrawWidget count = widget(DrawWidget::Kind::Text, 100, 50, 120, 80, "");
    count.text = "0 8";
    count.fontSize = 60;
    count.color = c.ink;
    list.widgets.push_back(count);
    renderer.draw(list);
    int rim = 0;
    for (int y = 50; y < 130; ++y)
      for (int x = 100; x < 220; ++x) {
        const Color p = out.pixel(x, y);
        const float brightness = p.r + p.g + p.b;
        rim += c.wantLightRim ? brightness > 2.0f : brightness < 0.5f;
      }
    EXPECT_GT(rim, 40) << (c.wantLightRim ? "no light rim round dark ink" : "no dark rim round light ink");
  }
}

// Art pivoted at its feet stands on its position (its bottom edge there), mirrored or not; the runtime's
// positions are the same either way.
TEST_F(RendererTransforms, ArtPivotedAtItsFeetStandsOnItsPosition) {
  std::ofstream(folder_ / "feet.txt") << "pivot 0.5 0\nr = #ff0000\nb = #0000ff\nrb\n";
  const Color red = Color::fromBytes(255, 0, 0), blue = Color::fromBytes(0, 0, 255);
  DrawSprite standing = sprite("feet", {0, 0});
  standing.size = {4, 2};  // 40 x 20 pixels above the output centre (80, 45)
  {
    auto& out = draw({standing});
    EXPECT_TRUE(sameColour(out.pixel(70, 40), red));
    EXPECT_TRUE(sameColour(out.pixel(90, 30), blue));
    EXPECT_TRUE(sameColour(out.pixel(70, 50), kSky)) << "nothing below its feet";
  }
  {
    DrawSprite mirrored = standing;
    mirrored.scale = {-1, 1};
    auto& out = draw({mirrored});
    EXPECT_TRUE(sameColour(out.pixel(70, 40), blue));
    EXPECT_TRUE(sameColour(out.pixel(90, 40), red));
    EXPECT_TRUE(sameColour(out.pixel(90, 50), kSky));
  }
}

TEST_F(RendererTransforms, LetterboxBarsKeepTheCanvasAspect) {
  SoftwareTarget square(100, 100);
  DrawList list;
  list.canvasWidth = 160, list.canvasHeight = 90;
  Renderer renderer(square.renderer(), folder_);
  renderer.draw(list);
  // 160:90 in 100 x 100: a 100 x 56.25 picture, bars above and below.
  EXPECT_TRUE(sameColour(square.pixel(50, 10), Color::fromBytes(0, 0, 0)));
  EXPECT_TRUE(sameColour(square.pixel(50, 50), kSky));
  EXPECT_TRUE(sameColour(square.pixel(50, 90), Color::fromBytes(0, 0, 0)));
  EXPECT_NEAR(renderer.view().outputToCanvas({50, 50}).y, 45.0f, 0.01f);
  renderer.options().letterbox = false;
  renderer.draw(list);
  EXPECT_TRUE(sameColour(square.pixel(50, 10), kSky));
}

// From 4:3 to 21:9 the world keeps the camera's 16:9, centred with bars, while the canvas the runtime
// laid out for the display covers all of it, so a touch maps to the canvas unit under the finger.
TEST(View, TheWorldKeepsTheCameraShapeAndTheCanvasCoversTheDisplay) {
  struct Case {
    float w, h;
    float worldX, worldY, worldW, worldH;
  };
  const Case cases[] = {
      {2340, 1080, 210, 0, 1920, 1080},  // bars beside
      {2520, 1080, 300, 0, 1920, 1080},
      {1920, 1080, 0, 0, 1920, 1080},
      {1024, 768, 0, 96, 1024, 576},  // bars above and below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    const CanvasLayout canvas = layoutCanvas({c.w, c.h, 132, 0, 0, 0, 0}, 1280, 720);
    const View v = makeView(c.w, c.h, canvas.width, canvas.height, {0, 0}, 5, 16.0f / 9.0f, true);
    EXPECT_NEAR(v.x, c.worldX, 0.01f);
    EXPECT_NEAR(v.y, c.worldY, 0.01f);
    EXPECT_NEAR(v.w, c.worldW, 0.01f);
    EXPECT_NEAR(v.h, c.worldH, 0.01f);
    EXPECT_NEAR(v.pixelsPerUnit, c.worldH / 10, 0.01f);
    const Vec2 corner = v.canvasToOutput({canvas.width, canvas.height});
    EXPECT_NEAR(v.canvasX, 0, 0.01f);
    EXPECT_NEAR(v.canvasY, 0, 0.01f);
    EXPECT_NEAR(corner.x, c.w, 0.05f);
    EXPECT_NEAR(corner.y, c.h, 0.05f);
    // The safe area's left edge is the notch's edge on the output.
    EXPECT_NEAR(v.canvasToOutput({canvas.safe.x, 0}).x, 132, 0.05f);
  }
}

TEST_F(RendererTransforms, DebugShapesFollowTheCameraAndCanBeHidden) {
  DrawList list;
  list.cameraHalfHeight = 4.5f;
  list.canvasWidth = 160, list.canvasHeight = 90;
  DrawDebugShape box;
  box.center = {1, 0};
  box.size = {2, 2};  // edges at x 0..2, y -1..1: pixels 80..100 and 35..55
  box.color = Color::fromBytes(255, 0, 0);
  DrawDebugShape line;
  line.kind = DrawDebugShape::Kind::Line;
  line.center = {-3, -2};
  line.size = {-1, -2};
  line.color = Color::fromBytes(0, 255, 0);
  list.debugShapes = {box, line};
  Renderer renderer(target_.renderer(), folder_);
  renderer.draw(list);
  EXPECT_TRUE(sameColour(target_.pixel(90, 35), Color::fromBytes(255, 0, 0)));
  EXPECT_TRUE(sameColour(target_.pixel(100, 45), Color::fromBytes(255, 0, 0)));
  EXPECT_TRUE(sameColour(target_.pixel(90, 45), kSky));
  EXPECT_TRUE(sameColour(target_.pixel(60, 65), Color::fromBytes(0, 255, 0)));
  renderer.options().debugOverlay = false;
  renderer.draw(list);
  EXPECT_TRUE(sameColour(target_.pixel(90, 35), kSky));
}

TEST_F(RendererTransforms, UnknownSpriteShowsMagentaAndIsReported) {
  DrawSprite unknown = sprite("no_such_sprite", {0, 0});
  DrawList list;
  list.cameraHalfHeight = 4.5f;
  list.canvasWidth = 160, list.canvasHeight = 90;
  list.sprites = {unknown};
  Renderer renderer(target_.renderer(), folder_);
  renderer.draw(list);
  EXPECT_TRUE(sameColour(target_.pixel(80, 45), Color::fromBytes(255, 0, 255)));
  EXPECT_EQ(renderer.missingSprites().count("no_such_sprite"), 1u);
  EXPECT_FALSE(renderer.hasSprite("no_such_sprite"));
  EXPECT_TRUE(renderer.hasSprite("lr#0"));
  // Nothing to divide by: no canvas size, a zero camera height.
  list.canvasWidth = 0, list.canvasHeight = 0, list.cameraHalfHeight = 0;
  renderer.draw(list);
  EXPECT_TRUE(std::isfinite(renderer.view().canvasScale));
}

}  // namespace
}  // namespace tw::render
