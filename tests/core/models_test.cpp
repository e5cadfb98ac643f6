// The audio, animation and user-interface models as the game drives them.

#include <gtest/gtest.h>

#include "core/test_components.h"
#include "platform/core/builtins.h"
#include "platform/present/animator.h"
#include "platform/present/audio_source.h"
#include "platform/present/ui.h"
#include "platform/scene/asset_store.h"

namespace tw::test {
namespace {

// Drives sounds, animators, buttons and on-screen controls without a front end, reading the
// results from the components' own state. Each test builds a runtime with the platform's systems
// installed, sets up a few components in code and ticks it in steps of 0.02 seconds. Clips are
// made up from a name and a length, so playing is a matter of time passed. Recorder is registered
// too, as a target whose count shows how often a button's operation ran.
const ComponentRegistry& modelRegistry() {
  static ComponentRegistry* r = [] {
    auto* reg = new ComponentRegistry();
    registerPlatformComponents(*reg);
    reg->add<Recorder>("Recorder");
    return reg;
  }();
  return *r;
}

std::unique_ptr<Runtime> modelRuntime() {
  auto rt = std::make_unique<Runtime>(modelRegistry(), RuntimeConfig{TW_FIXTURES_DIR "/assets"}, nullptr);
  installSystems(*rt);
  return rt;
}

// No file is read. The asset store takes ownership of the clip, so callers must not delete the
// pointer they get back.
const AudioClip* clip(Runtime& rt, const std::string& name, double length) {
  auto c = std::make_unique<AudioClip>();
  c->name = name;
  c->length = length;
  return rt.assets().addClip(std::move(c));
}

TEST(AudioSourceModel, PlaysOnRealTimeLoopsAndOverlapsOneShots) {
  auto rt = modelRuntime();
  auto* source = rt->createObject("Speaker").addComponent<AudioSource>();
  source->clip = clip(*rt, "theme", 0.5);
  source->play();
  source->playOneShot(clip(*rt, "jump", 0.1));
  source->playOneShot(clip(*rt, "jump", 0.1));
  EXPECT_EQ(source->oneShotsPlaying(), 2u);
  rt->setTimeScale(0.0f);  // sound keeps playing through a paused game
  // Six ticks make 0.12 real seconds: past the end of both 0.1 clips, while the theme of 0.5 is
  // still playing.
  for (int i = 0; i < 6; ++i) rt->tick(0.02);
  EXPECT_EQ(source->oneShotsPlaying(), 0u);
  EXPECT_TRUE(source->isPlaying());
  source->pause();
  EXPECT_FALSE(source->isPlaying());
  // A whole second goes by while paused. If it counted, the theme would be over before it is
  // resumed.
  for (int i = 0; i < 50; ++i) rt->tick(0.02);
  source->unPause();
  EXPECT_TRUE(source->isPlaying());
  // Adds 0.4 to the 0.12 played before the pause, which makes 0.52 and passes the end at 0.5.
  for (int i = 0; i < 20; ++i) rt->tick(0.02);
  EXPECT_FALSE(source->isPlaying());  // ran past its end without loop
  source->loop = true;
  source->play();
  // At 1.2 seconds the clip has gone round twice, so the position has to wrap to stay under its
  // length.
  for (int i = 0; i < 60; ++i) rt->tick(0.02);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_LT(source->time(), 0.5);
}

TEST(AnimatorModel, KeepsParametersAndAdvancesOnItsOwnClock) {
  auto rt = modelRuntime();
  auto* game = rt->createObject("Game").addComponent<Animator>();
  auto* real = rt->createObject("Real").addComponent<Animator>();
  real->unscaledTime = true;
  game->setBool("isJumping", true);
  game->setFloat("absSpeed", 5.86f);
  game->setTrigger("respawn");
  rt->setTimeScale(0.0f);
  for (int i = 0; i < 10; ++i) rt->tick(0.02);
  EXPECT_DOUBLE_EQ(game->playTime(), 0.0);
  // Compared with a tolerance because ten additions of 0.02 need not give exactly 0.2.
  EXPECT_NEAR(real->playTime(), 0.2, 1e-6);
  EXPECT_TRUE(game->getBool("isJumping"));
  EXPECT_FALSE(game->getBool("isFalling"));
  EXPECT_EQ(game->getFloat("absSpeed"), 5.86f);
  // The first call takes the trigger away, so the second finds none.
  EXPECT_TRUE(game->consumeTrigger("respawn"));
  EXPECT_FALSE(game->consumeTrigger("respawn"));
}

TEST(ButtonModel, ClicksByNameCallTheBoundOperationOnlyWhenInteractable) {
  auto rt = modelRuntime();
  GameObject& canvas = rt->createObject("Canvas");
  canvas.addComponent<Canvas>();
  GameObject& target = rt->createObject("Target");
  auto* recorder = target.addComponent<Recorder>();
  GameObject& pause = rt->createObject("Pause Button", &canvas);
  auto* rect = pause.addComponent<UiRect>();
  // The offset is measured from the canvas's right edge, at 1280, to the button's centre: 1280 -
  // 60 = 1220 across and 60 down the other axis, which is where the click below lands.
  rect->anchor = {1, 0};
  rect->offset = {-60, 60};
  rect->size = {80, 80};
  auto* button = pause.addComponent<Button>();
  button->target = &target;
  button->operation = "Add";
  button->argument = "2";
  EXPECT_TRUE(UiSystem::clickByName(*rt, "Pause Button"));
  EXPECT_TRUE(UiSystem::clickAt(*rt, 1220, 60));
  EXPECT_FALSE(UiSystem::clickAt(*rt, 20, 20));
  // Two clicks landed, each adding the argument 2; the one at (20, 20) missed.
  EXPECT_EQ(recorder->count, 4);
  button->interactable = false;
  EXPECT_FALSE(UiSystem::clickByName(*rt, "Pause Button"));
  pause.setActive(false);
  // Switched back on so that the refusal below can come only from the inactive object.
  button->interactable = true;
  EXPECT_FALSE(UiSystem::clickByName(*rt, "Pause Button"));
  EXPECT_EQ(recorder->count, 4);
  // Still worked out for an inactive button: the centre less half the size gives 1220 - 40 = 1180
  // and 60 - 40 = 20.
  const CanvasRect r = canvasRect(pause);
  EXPECT_FLOAT_EQ(r.x, 1180);
  EXPECT_FLOAT_EQ(r.y, 20);
}

TEST(VirtualButtonModel, HoldsItsActionInTheOnScreenRegistry) {
  auto rt = modelRuntime();
  auto* dash = rt->createObject("Dash Button").addComponent<VirtualButton>();
  dash->action = "Dash";
  auto* left = rt->createObject("Left").addComponent<VirtualButton>();
  // The trailing minus makes the button push the Horizontal axis to -1 instead of holding a button
  // of that name.
  left->action = "Horizontal-";
  dash->pointerDown();
  left->pointerDown();
  rt->tick(0.02);
  EXPECT_TRUE(rt->input().onScreen.button("Dash"));
  EXPECT_TRUE(rt->input().onScreen.buttonDown("Dash"));
  EXPECT_EQ(rt->input().onScreen.axisRaw("Horizontal"), -1.0f);
  EXPECT_FALSE(rt->input().engine.button("Dash"));
  dash->pointerUp();
  left->pointerUp();
  // The release shows as an edge in this frame, and the axis falls back to zero.
  rt->tick(0.02);
  EXPECT_TRUE(rt->input().onScreen.buttonUp("Dash"));
  EXPECT_EQ(rt->input().onScreen.axisRaw("Horizontal"), 0.0f);
}

}  // namespace
}  // namespace tw::test
