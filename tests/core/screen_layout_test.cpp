// The canvas on displays of every shape a phone or tablet has: 4:3 to 21:9, with a notch or rounded
// corners taking a strip of the edges, at a phone's density. Widgets keep inside the safe area, a
// backdrop reaches the display's edges, and buttons and the touch controls are never smaller than a
// thumb can hit surely.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/test_components.h"
#include "platform/core/builtins.h"
#include "platform/core/runtime.h"
#include "platform/present/ui.h"
#include "platform/services/preferences.h"

namespace tw::test {
namespace {

constexpr double kFrame = 0.02;
constexpr float kMillimetresPerInch = 25.4f;
// 6.4 inches across 2340 x 1080 pixels: about 403 pixels an inch, a phone with a notch on the left.
constexpr float kPhoneDpi = 403.0f;

struct Display {
  const char* name;
  Screen screen;
};

const Display kDisplays[] = {
    {"phone 19.5:9, notch left", {2340, 1080, 132, 0, 0, 0, kPhoneDpi}},
    {"phone 19.5:9, turned: notch right", {2340, 1080, 0, 0, 132, 0, kPhoneDpi}},
    {"phone 21:9, rounded corners", {2520, 1080, 90, 0, 90, 40, 420}},
    {"phone 16:9", {1920, 1080, 0, 0, 0, 0, 441}},
    {"tablet 4:3", {1024, 768, 0, 0, 0, 0, 163}},
    {"tablet 4:3, status bar", {2048, 1536, 0, 48, 0, 0, 326}},
};

float millimetres(float canvasUnits, const CanvasLayout& layout, float dpi) {
  return canvasUnits * layout.scale / dpi * kMillimetresPerInch;
}

bool inside(const CanvasRect& inner, const CanvasRect& outer) {
  constexpr float e = 1e-3f;
  return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.right() <= outer.right() + e &&
         inner.bottom() <= outer.bottom() + e;
}

TEST(CanvasLayout, TheReferenceFitsTheSafeAreaWholeOnEveryDisplay) {
  struct Case {
    const char* name;
    Screen screen;
    float scale, width, height;
    CanvasRect safe;
    float minButton;
  };
  const Case cases[] = {
      // No display reported: the scene exactly as written, and no button grows.
      {"none", {}, 1, 1280, 720, {0, 0, 1280, 720}, 0},
      // Height decides: 1.5 pixels a unit, the canvas longer sideways; 9 mm = 142.8 px = 95.2 units.
      {"2340x1080 notch", {2340, 1080, 132, 0, 0, 0, 403}, 1.5f, 1560, 720, {88, 0, 1472, 720}, 95.2f},
      // Width decides: 0.8 pixels a unit, the canvas taller.
      {"1024x768", {1024, 768, 0, 0, 0, 0, 163}, 0.8f, 1280, 960, {0, 0, 1280, 960}, 72.2f},
      // The safe area, not the display, holds the reference: 1280 units in 2400 - 2 x 600 pixels.
      {"wide insets", {2400, 720, 600, 0, 600, 0, 0}, 0.9375f, 2560, 768, {640, 0, 1280, 768}, 0},
      // Insets beyond half a side are cut to half of it; negative ones count as none.
      {"absurd insets", {1280, 720, 2000, -50, 2000, 0, 0}, 0.5f, 2560, 1440, {640, 0, 1280, 1440}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CanvasLayout l = layoutCanvas(c.screen, 1280, 720);
    EXPECT_NEAR(l.scale, c.scale, 1e-3f);
    EXPECT_NEAR(l.width, c.width, 0.1f);
    EXPECT_NEAR(l.height, c.height, 0.1f);
    EXPECT_NEAR(l.safe.x, c.safe.x, 0.1f);
    EXPECT_NEAR(l.safe.y, c.safe.y, 0.1f);
    EXPECT_NEAR(l.safe.w, c.safe.w, 0.1f);
    EXPECT_NEAR(l.safe.h, c.safe.h, 0.1f);
    EXPECT_NEAR(l.minButton, c.minButton, 0.1f);
    EXPECT_GE(l.safe.w, 1280 - 0.1f);
    EXPECT_GE(l.safe.h, 720 - 0.1f);
  }
}

// A level's canvas as scenes write it: small buttons in the corners and at the bottom edge, a panel
// with a close button in its corner, a full-display backdrop with a button of its own, the scene's
// dash control; on a touch platform, so the stick and Jump button are out.
class ScreenLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(platformRegistry(), RuntimeConfig{TW_FIXTURES_DIR "/assets"},
                                   makeMemoryPreferences());
    installSystems(*rt);
    rt->app().platform = "android";
    GameObject& canvas = rt->createObject("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& backdrop = widget("Backdrop", canvas, {0, 0}, {0, 0}, {0, 0}, false);
    backdrop.getComponent<UiRect>()->stretch = true;
    button("Backdrop Button", backdrop, {0, 1}, {50, -50}, {60, 60});
    button("Item", canvas, {0, 0}, {70, 70}, {88, 88});
    button("Pause", canvas, {1, 0}, {-70, 70}, {96, 96});
    button("Bottom", canvas, {0.5f, 1}, {0, -40}, {220, 60});
    GameObject& panel = widget("Panel", canvas, {0.5f, 0.5f}, {0, 0}, {620, 360}, false);
    button("Close", panel, {1, 0}, {-34, 34}, {48, 48});
    button("Dash Button", canvas, {1, 1}, {-110, -300}, {140, 140}).addComponent<VirtualButton>()->action =
        "Dash";
  }
  GameObject& widget(const std::string& name, GameObject& parent, Vec2 anchor, Vec2 offset, Vec2 size,
                     bool isButton) {
    GameObject& o = rt->createObject(name, &parent);
    auto* rect = o.addComponent<UiRect>();
    rect->anchor = anchor, rect->offset = offset, rect->size = size;
    o.addComponent<Image>();
    if (isButton) o.addComponent<Button>();
    return o;
  }
  GameObject& button(const std::string& name, GameObject& parent, Vec2 anchor, Vec2 offset, Vec2 size) {
    GameObject& o = widget(name, parent, anchor, offset, size, true);
    buttons.push_back(&o);
    return o;
  }
  void show(const Screen& screen) {
    rt->ui()->screen = screen;
    rt->tick(kFrame);
  }
  std::unique_ptr<Runtime> rt;
  std::vector<GameObject*> buttons;
};

TEST_F(ScreenLayoutTest, ButtonsAndControlsKeepInsideTheSafeAreaAndAtLeastNineMillimetres) {
  for (const Display& d : kDisplays) {
    SCOPED_TRACE(d.name);
    show(d.screen);
    const CanvasLayout layout = UiSystem::canvasLayout(*rt);
    for (GameObject* b : buttons) {
      SCOPED_TRACE(b->name());
      const CanvasRect r = canvasRect(*b);
      EXPECT_TRUE(inside(r, layout.safe)) << r.x << "," << r.y << " " << r.w << "x" << r.h;
      EXPECT_GE(millimetres(std::min(r.w, r.h), layout, d.screen.dpi), 9.0f - 1e-3f);
    }
    const OnScreenControls::Placement at = OnScreenControls::placement(*rt);
    for (const OnScreenControls::Circle& c : {at.stick, at.jump}) {
      const CanvasRect box{c.centre.x - c.radius, c.centre.y - c.radius, 2 * c.radius, 2 * c.radius};
      EXPECT_TRUE(inside(box, layout.safe));
      EXPECT_GE(millimetres(2 * c.radius, layout, d.screen.dpi), 9.0f);
    }
    // The backdrop covers the whole display, notch and all.
    const CanvasRect backdrop = canvasRect(*rt->find("Backdrop"));
    EXPECT_EQ(backdrop.x, 0.0f);
    EXPECT_EQ(backdrop.y, 0.0f);
    EXPECT_NEAR(backdrop.w, layout.width, 1e-3f);
    EXPECT_NEAR(backdrop.h, layout.height, 1e-3f);
    EXPECT_NEAR(layout.width * layout.scale, d.screen.width, 0.01f);
    EXPECT_NEAR(layout.height * layout.scale, d.screen.height, 0.01f);
  }
}

TEST_F(ScreenLayoutTest, AFingerOnTheGrownEdgeOfASmallButtonPressesIt) {
  show(kDisplays[0].screen);
  // The close button is 48 units as written and 95.2 as laid out: a finger 40 units from its centre
  // lands on it.
  const CanvasRect close = canvasRect(*rt->find("Close"));
  const float cx = close.x + close.w / 2, cy = close.y + close.h / 2;
  rt->post(InputEvent::pointerEvent(InputEvent::PointerAction::Down, 0, cx - 40, cy + 40));
  rt->post(InputEvent::pointerEvent(InputEvent::PointerAction::Up, 0));
  rt->tick(kFrame);
  EXPECT_EQ(rt->find("Close")->getComponent<Button>()->clicks, 1);
  // The stick steers from where it is drawn, beside the notch.
  const OnScreenControls::Circle stick = OnScreenControls::placement(*rt).stick;
  rt->post(InputEvent::pointerEvent(InputEvent::PointerAction::Down, 1, stick.centre.x + 60, stick.centre.y));
  rt->tick(kFrame);
  EXPECT_EQ(rt->input().onScreen.axisRaw("Horizontal"), 1.0f);
}

TEST_F(ScreenLayoutTest, WithoutAReportedDisplayTheSceneIsLaidOutAsWritten) {
  const CanvasRect close = canvasRect(*rt->find("Close"));
  EXPECT_EQ(close.w, 48.0f);
  EXPECT_EQ(canvasRect(*rt->find("Item")).x, 26.0f);  // 70 - 88 / 2
  const OnScreenControls::Placement at = OnScreenControls::placement(*rt);
  EXPECT_EQ(at.stick.centre, Vec2(150, 590));
  EXPECT_EQ(at.jump.centre, Vec2(1150, 600));
}

}  // namespace
}  // namespace tw::test
