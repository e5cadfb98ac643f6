// What cameras see: cached world poses that follow every move above them, and renderers entering and
// leaving the view whether they sit still in the level, move, or are switched off.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tw
