// When the touch controls are shown: on a touch platform from the start; on the desktop only once a
// touch or a mouse drag on them was seen, and away again at a key or controller press. A level canvas
// built in code: the front-end's stick and Jump button and the scene's own dash button.

#include <gtest/gtest.h>

#include <memory>

#include "core/test_components.h"
#include "platform/core/builtins.h"
#include "platform/core/runtime.h"
#include "platform/present/ui.h"
#include "platform/services/preferences.h"

namespace tw::test {
namespace {

using Action = InputEvent::PointerAction;
using Source = InputEvent::Source;
constexpr double kFrame = 0.02;
// Canvas points on the stick, on the Jump button, and on the scene's dash button.
constexpr float kStickX = 150, kStickY = 590;
constexpr float kJumpX = 1150, kJumpY = 600;
constexpr float kDashX = 1000, kDashY = 400;

class OnScreenControlsTest : public ::testing::Test {
 protected:
  void build(const std::string& platform) {
    rt = std::make_unique<Runtime>(platformRegistry(), RuntimeConfig{TW_FIXTURES_DIR "/assets"},
                                   makeMemoryPreferences());
    installSystems(*rt);
    rt->app().platform = platform;
    GameObject& canvas = rt->createObject("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& dash = rt->createObject("Dash Button", &canvas);
    auto* rect = dash.addComponent<UiRect>();
    rect->anchor = {0, 0};
    rect->offset = {kDashX, kDashY};
    dash.addComponent<Image>();
    dash.addComponent<Button>();
    dash.addComponent<VirtualButton>()->action = "Dash";
    rt->tick(kFrame);
  }
  void pointer(Action action, long id, float x = 0, float y = 0) {
    rt->post(InputEvent::pointerEvent(action, id, x, y));
    rt->tick(kFrame);
  }
  /// A mouse press that moves `dx` canvas units before it comes up.
  void mouseDrag(float x, float y, float dx) {
    pointer(Action::Down, -1, x, y);
    pointer(Action::Move, -1, x + dx, y);
  }
  void post(InputEvent e) {
    rt->post(std::move(e));
    rt->tick(kFrame);
  }
  /// What a frame's picture holds: the stick (front-end) and the dash button (scene).
  struct Drawn {
    bool stick = false, dash = false;
  };
  Drawn drawn() {
    DrawList list;
    collectFrame(*rt, list, false);
    rt->inputQueue().controls().draw(*rt, list);
    Drawn d;
    for (const DrawWidget& w : list.widgets) {
      d.stick = d.stick || w.sprite == "stick_base";
      d.dash = d.dash || (w.kind == DrawWidget::Kind::Button && w.x <= kDashX && kDashX < w.x + w.w);
    }
    return d;
  }
  void expectShown(bool shown) {
    EXPECT_EQ(rt->inputQueue().controls().shown(*rt), shown);
    const Drawn d = drawn();
    EXPECT_EQ(d.stick, shown);
    EXPECT_EQ(d.dash, shown);
  }
  std::unique_ptr<Runtime> rt;
};

TEST_F(OnScreenControlsTest, TheDesktopShowsThemOnlyOnceReachedForAndHidesThemAtAKeyOrController) {
  build("desktop");
  expectShown(false);
  // A mouse click where the stick would be is no drag: nothing shows and the cat does not move.
  pointer(Action::Down, -1, kStickX + 60, kStickY);
  pointer(Action::Up, -1);
  expectShown(false);
  EXPECT_EQ(rt->input().onScreen.axisRaw("Horizontal"), 0.0f);
  // A drag on the stick shows them and steers.
  mouseDrag(kStickX, kStickY, 60);
  expectShown(true);
  EXPECT_EQ(rt->input().onScreen.axisRaw("Horizontal"), 1.0f);
  pointer(Action::Up, -1);
  // A key press puts them away; letting a walking key go (an axis back to rest) is no new press.
  post(InputEvent::press("Jump"));
  expectShown(false);
  // A drag that starts on the hidden dash button shows them and holds Dash.
  mouseDrag(kDashX + 10, kDashY + 10, 20);
  expectShown(true);
  EXPECT_TRUE(rt->input().onScreen.button("Dash"));
  pointer(Action::Up, -1);
  post(InputEvent::axis("Horizontal", 1.0f, Source::Joystick));
  expectShown(false);
  post(InputEvent::axis("Horizontal", 0.0f));
  // A finger shows them at once and works the control it lands on.
  pointer(Action::Down, 0, kJumpX, kJumpY);
  expectShown(true);
  EXPECT_TRUE(rt->input().onScreen.button("Jump"));
  pointer(Action::Up, 0);
  post(InputEvent::axis("Horizontal", 0.0f));
  expectShown(true);
  post(InputEvent::press("Submit", Source::Joystick));
  expectShown(false);
}

TEST_F(OnScreenControlsTest, ATouchPlatformShowsThemFromTheStart) {
  build("android");
  expectShown(true);
  pointer(Action::Down, -1, kStickX + 60, kStickY);
  EXPECT_EQ(rt->input().onScreen.axisRaw("Horizontal"), 1.0f);
  pointer(Action::Up, -1);
}

}  // namespace
}  // namespace tw::test
