// What cameras see: cached world poses that follow every move above them, and renderers entering and
// leaving the view whether they sit still in the level, move, or are switched off.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/core/builtins.h"
#include "platform/core/runtime.h"
#include "platform/present/rendering.h"

namespace tw {
namespace {

/// Counts the moments a renderer's object hears on leaving every camera.
class LeaveCounter : public Component {
 public:
  int32_t left = 0;
  static void describe(TypeBuilder<LeaveCounter>&) {}
  void onBecameInvisible() override { ++left; }
};

const ComponentRegistry& registry() {
  static const ComponentRegistry* r = [] {
    auto* reg = new ComponentRegistry();
    registerPlatformComponents(*reg);
    reg->add<LeaveCounter>("LeaveCounter");
    return reg;
  }();
  return *r;
}

class VisibilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(registry(), RuntimeConfig{TW_FIXTURES_DIR "/assets"},
                                   makeMemoryPreferences());
    installSystems(*rt);
    GameObject& cam = rt->createObject("Camera");
    camera = cam.addComponent<Camera>();
    camera->orthographicSize = 5.0f;
    camera->aspect = 2.0f;  // the view spans x -10..10, y -5..5 around the camera
  }
  struct Placed {
    GameObject* object;
    SpriteRenderer* renderer;
    LeaveCounter* counter;
  };
  Placed place(const std::string& name, Vec2 at, GameObject* parent = nullptr) {
    GameObject& o = rt->createObject(name, parent);
    o.setLocalPosition({at.x, at.y, 0});
    return {&o, o.addComponent<SpriteRenderer>(), o.addComponent<LeaveCounter>()};
  }
  void moveCamera(Vec2 to) {
    camera->gameObject().setPosition({to.x, to.y, -10});
    rt->tick(0.02);
  }
  std::unique_ptr<Runtime> rt;
  Camera* camera = nullptr;
};

TEST(WorldPose, CachedPosesFollowEveryWriteAboveThem) {
  auto rt = std::make_unique<Runtime>(registry(), RuntimeConfig{TW_FIXTURES_DIR "/assets"},
                                      makeMemoryPreferences());
  GameObject& root = rt->createObject("Root");
  GameObject& mid = rt->createObject("Mid", &root);
  GameObject& leaf = rt->createObject("Leaf", &mid);
  leaf.setLocalPosition({1, 0, 0});
  EXPECT_EQ(leaf.position().xy(), (Vec2{1, 0}));  // cached from here on

  root.setLocalPosition({10, 0, 0});
  EXPECT_EQ(leaf.position().xy(), (Vec2{11, 0}));
  mid.setLocalRotation(90.0f);
  EXPECT_NEAR(leaf.position().x, 10.0f, 1e-5f);
  EXPECT_NEAR(leaf.position().y, 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(leaf.rotation(), 90.0f);
  root.setLocalScale({2, 2, 1});
  EXPECT_NEAR(leaf.position().y, 2.0f, 1e-5f);

  // Re-parented keeping the world pose, then the old parent moves: the leaf stays.
  leaf.setParent(nullptr);
  root.setLocalPosition({-50, 0, 0});
  EXPECT_NEAR(leaf.position().x, 10.0f, 1e-5f);
  EXPECT_NEAR(leaf.position().y, 2.0f, 1e-5f);
  // Under a new parent without keeping it: the local pose counts from the parent.
  leaf.setParent(&root, false);
  EXPECT_NEAR(leaf.position().x, -50.0f + 2.0f * 10.0f * 1.0f, 1e-4f);
}

TEST_F(VisibilityTest, StillRenderersEnterAndLeaveAsTheCameraPasses) {
  const Placed near = place("Near", {3, 0});
  const Placed far = place("Far", {100, 0});
  const Placed high = place("High", {100, 30});
  rt->tick(0.02);
  EXPECT_TRUE(near.renderer->isVisible());
  EXPECT_FALSE(far.renderer->isVisible());

  moveCamera({95, 0});
  EXPECT_FALSE(near.renderer->isVisible());
  EXPECT_TRUE(far.renderer->isVisible());
  EXPECT_FALSE(high.renderer->isVisible());
  EXPECT_EQ(near.counter->left, 1);
  EXPECT_EQ(far.counter->left, 0);

  moveCamera({95, 1});  // still in view: no second leave
  EXPECT_EQ(far.counter->left, 0);
  moveCamera({0, 0});
  EXPECT_EQ(far.counter->left, 1);
  EXPECT_EQ(high.counter->left, 0);  // never seen, never left
}

TEST_F(VisibilityTest, RenderersThatMoveAreFollowedThemselvesAndUnderTheirParents) {
  const Placed walker = place("Walker", {50, 0});
  GameObject& carrier = rt->createObject("Carrier");
  carrier.setPosition({-60, 0, 0});
  const Placed rider = place("Rider", {0, 0}, &carrier);
  rt->tick(0.02);
  EXPECT_FALSE(walker.renderer->isVisible());
  EXPECT_FALSE(rider.renderer->isVisible());

  walker.object->setPosition({2, 0, 0});
  carrier.setPosition({-4, 0, 0});
  rt->tick(0.02);
  EXPECT_TRUE(walker.renderer->isVisible());
  EXPECT_TRUE(rider.renderer->isVisible());

  carrier.setPosition({-4, 40, 0});
  rt->tick(0.02);
  EXPECT_FALSE(rider.renderer->isVisible());
  EXPECT_EQ(rider.counter->left, 1);
  EXPECT_TRUE(walker.renderer->isVisible());
}

TEST_F(VisibilityTest, SwitchedOffRenderersLeaveDestroyedOnesGoSilently) {
  const Placed off = place("Off", {1, 0});
  const Placed gone = place("Gone", {2, 0});
  rt->tick(0.02);
  ASSERT_TRUE(off.renderer->isVisible());

  off.renderer->setEnabled(false);
  rt->destroy(*gone.object);
  rt->tick(0.02);
  EXPECT_FALSE(off.renderer->isVisible());
  EXPECT_EQ(off.counter->left, 1);

  off.renderer->setEnabled(true);
  rt->tick(0.02);
  EXPECT_TRUE(off.renderer->isVisible());
  // Switched off and on again between two updates: it never left.
  off.renderer->setEnabled(false);
  off.renderer->setEnabled(true);
  rt->tick(0.02);
  EXPECT_EQ(off.counter->left, 1);
  // Switched off in view and its place in the index taken by a new renderer before the next update:
  // the first leaves, the newcomer is seen in its own right (or not, out of view).
  off.renderer->setEnabled(false);
  const Placed taker = place("Taker", {3, 0});
  const Placed far = place("Far", {40, 0});
  rt->tick(0.02);
  EXPECT_FALSE(off.renderer->isVisible());
  EXPECT_EQ(off.counter->left, 2);
  EXPECT_TRUE(taker.renderer->isVisible());
  EXPECT_FALSE(far.renderer->isVisible());
  rt->tick(0.02);
  EXPECT_EQ(off.counter->left, 2);
  EXPECT_EQ(taker.counter->left, 0);
}

TEST_F(VisibilityTest, EveryRendererAnswersAsItsBoundsMeetTheViewWhereverTheCameraGoes) {
  // Still renderers of many sizes on a quarter-unit grid (so edges often meet the view's edges
  // exactly), a few that move every frame, and a camera that creeps, turns back, changes height,
  // jumps away and comes back.
  uint32_t seed = 12345;
  auto next = [&](uint32_t range) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % range;
  };
  std::vector<Placed> still, moving;
  for (int i = 0; i < 150; ++i) {
    Placed p = place("Still", {static_cast<float>(next(400)) * 0.25f - 20.0f,
                               static_cast<float>(next(80)) * 0.25f - 10.0f});
    // The index takes a still renderer's bounds when it is switched on.
    p.renderer->setEnabled(false);
    p.renderer->size = {static_cast<float>(1 + next(24)) * 0.5f, static_cast<float>(1 + next(8)) * 0.5f};
    p.renderer->setEnabled(true);
    still.push_back(p);
  }
  for (int i = 0; i < 4; ++i) moving.push_back(place("Moving", {static_cast<float>(i) * 7.0f, 0.0f}));
  std::vector<int32_t> expectedLeaves(still.size() + moving.size(), 0);
  std::vector<bool> wasVisible(expectedLeaves.size(), false);

  auto check = [&](int frame) {
    const Vec2 c = camera->gameObject().position().xy();
    const float halfH = camera->orthographicSize, halfW = halfH * camera->aspect;
    const Vec2 lo{c.x - halfW, c.y - halfH}, hi{c.x + halfW, c.y + halfH};
    size_t i = 0;
    for (const std::vector<Placed>* group : {&still, &moving})
      for (const Placed& p : *group) {
        const Vec2 at = p.object->position().xy();
        const Vec2 size = p.renderer->size.x > 0 ? p.renderer->size : Vec2{1, 1};
        const Vec2 half = size * 0.5f;
        const bool inView =
            at.x + half.x >= lo.x && at.x - half.x <= hi.x && at.y + half.y >= lo.y && at.y - half.y <= hi.y;
        if (wasVisible[i] && !inView) ++expectedLeaves[i];
        wasVisible[i] = inView;
        ASSERT_EQ(p.renderer->isVisible(), inView) << "renderer " << i << " at frame " << frame;
        ASSERT_EQ(p.counter->left, expectedLeaves[i]) << "renderer " << i << " at frame " << frame;
        ++i;
      }
  };
  Vec2 at{-30, 0};
  for (int frame = 0; frame < 900; ++frame) {
    if (frame < 300)
      at.x += 0.25f;  // creeping right
    else if (frame < 400)
      at.x -= 0.5f;  // back, faster
    else if (frame < 450)
      at.y += 0.25f;  // up and down
    else if (frame < 500)
      at.y -= 0.25f;
    else if (frame == 600)
      at = {500, 0};  // far away, and back
    else if (frame == 601)
      at = {0, 0};
    else if (frame == 700)
      camera->orthographicSize = 8.0f;  // a wider view
    else if (frame == 800)
      camera->orthographicSize = 1.5f;  // narrower than a column or two
    else
      at.x += (frame % 7 < 4 ? 0.75f : -1.0f);
    for (size_t m = 0; m < moving.size(); ++m)
      moving[m].object->setPosition(
          {at.x + static_cast<float>(m) * 9.0f - 14.0f + static_cast<float>(frame % 5), 0, 0});
    moveCamera(at);
    check(frame);
  }
}

}  // namespace
}  // namespace tw
