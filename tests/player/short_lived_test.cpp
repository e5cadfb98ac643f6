// The short-lived objects: a delayed removal, a removal once off screen, and the fire's one sound.

#include <gtest/gtest.h>

#include "game_support/game_runtime.h"
#include "platform/present/audio_source.h"
#include "platform/scene/asset_store.h"

namespace game::test {
namespace {

TEST(ShortLivedTest, ObjectsGoAfterTheirDelayOrOnceOffScreenAndTheFirePlaysOnce) {
  auto rt = makeGameRuntime();
  auto clip = std::make_unique<tw::AudioClip>();
  clip->name = "kick";
  clip->length = 0.2;
  rt->assets().addClip(std::move(clip));
  rt->loadSceneNow("short_lived");
  rt->tick(0.02);
  EXPECT_EQ(rt->find("Flame")->getComponent<tw::AudioSource>()->oneShotsPlaying(), 1u);
  for (int i = 0; i < 19; ++i) rt->tick(0.02);
  EXPECT_TRUE(rt->find("Leaf"));  // still in view at x 8
  EXPECT_TRUE(rt->find("Spark"));
  for (int i = 0; i < 10; ++i) rt->tick(0.02);
  EXPECT_FALSE(rt->find("Leaf"));  // out of the view's half width of 8.9 at x 12
  EXPECT_FALSE(rt->find("Spark"));
  EXPECT_TRUE(rt->find("Flame"));
}

}  // namespace
}  // namespace game::test
