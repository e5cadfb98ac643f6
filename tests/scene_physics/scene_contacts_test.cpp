// Contacts and triggers as scene components receive them from a real frame: phases, normals, layer
// changes at run time and a stopped clock.

#include <gtest/gtest.h>

#include <set>

#include "platform/physics/physics_system.h"
#include "scene_physics/scene_physics_util.h"

namespace tw::scene_test {
namespace {

RigidBody2D& bodyOf(Runtime& rt, const std::string& name) {
  return *object(rt, name).getComponent<RigidBody2D>();
}

/// Ticks until `log` sees `phase` with `other`; false after maxSteps.
bool runUntil(Runtime& rt, const ContactLog& log, const std::string& phase, const std::string& other,
              int maxSteps = 200) {
  for (int i = 0; i < maxSteps && !log.first(phase, other); ++i) rt.tick(kStep);
  return log.first(phase, other) != nullptr;
}

TEST(SceneContacts, LandingBoxBeginsWithFloorNormalsPersistsEveryStepAndEndsWhenItLeaves) {
  auto rt = loadPhysicsScene("landing");
  ContactLog& crate = logOf(*rt, "Crate");
  ContactLog& ground = logOf(*rt, "Ground");
  ASSERT_TRUE(runUntil(*rt, crate, "begin", "Ground"));

  const ContactLog::Entry* landed = crate.first("begin", "Ground");
  const ContactLog::Entry* hit = ground.first("begin", "Crate");
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->frame, landed->frame);
  EXPECT_EQ(landed->normal, Vec2(0, 1)) << landed->normal.x << ", " << landed->normal.y;
  EXPECT_EQ(hit->normal, Vec2(0, -1)) << hit->normal.x << ", " << hit->normal.y;

  // Long enough for the crate to fall asleep: persist must not stop with it.
  const uint64_t begunAt = landed->frame;
  runSteps(*rt, 80);
  ASSERT_EQ(crate.count("persist", "Ground"), 80);
  ASSERT_EQ(ground.count("persist", "Crate"), 80);
  uint64_t expectedFrame = begunAt + 1;
  for (const ContactLog::Entry& e : crate.entries) {
    if (e.phase != "persist") continue;
    EXPECT_EQ(e.frame, expectedFrame++);
    EXPECT_EQ(e.normal, Vec2(0, 1));
  }

  bodyOf(*rt, "Crate").setVelocity({0, 8});
  runSteps(*rt, 3);
  EXPECT_EQ(crate.phaseRuns("Ground"), "begin persist end");
  EXPECT_EQ(ground.phaseRuns("Crate"), "begin persist end");
  EXPECT_EQ(crate.first("end", "Ground")->normal, Vec2(0, 0));
}

TEST(SceneContacts, TriggerReportsEnterStayEveryStepAndExitToBothObjects) {
  auto rt = loadPhysicsScene("trigger");
  ContactLog& ball = logOf(*rt, "Ball");
  ContactLog& zone = logOf(*rt, "Zone");
  runSteps(*rt, 60);  // falls through the zone and out below

  for (const ContactLog* log : {&ball, &zone}) {
    SCOPED_TRACE(log->gameObject().name());
    EXPECT_EQ(log->phaseRuns(), "enter stay exit");
    const ContactLog::Entry* enter = log->first("enter");
    const ContactLog::Entry* exit = log->first("exit");
    ASSERT_TRUE(enter && exit);
    EXPECT_EQ(log->count("stay"), static_cast<int>(exit->frame - enter->frame - 1));
    EXPECT_GE(log->count("stay"), 3);
  }
  EXPECT_EQ(ball.first("enter")->other, "Zone");
  EXPECT_EQ(zone.first("enter")->other, "Ball");
  // A trigger pushes nothing: the ball kept falling.
  EXPECT_LT(object(*rt, "Ball").position().y, -1.0f);
}

TEST(SceneContacts, CircleOnABoxCornerGetsASlantedUnitNormal) {
  auto rt = loadPhysicsScene("corner");
  ContactLog& ball = logOf(*rt, "Ball");
  ASSERT_TRUE(runUntil(*rt, ball, "begin", "Block"));
  const Vec2 n = ball.first("begin", "Block")->normal;
  EXPECT_NEAR(n.length(), 1.0f, 1e-4f);
  // Ball centre 0.3 right of the corner: the normal leans right, away from the block, and up.
  EXPECT_GT(n.x, 0.2f);
  EXPECT_GT(n.y, 0.2f);
  EXPECT_FALSE(n == Vec2(0, 1) || n == Vec2(1, 0)) << n.x << ", " << n.y;
}

// A body of a box and a circle (a player's shape) rests on a block on both; then one lifts clear, comes
// back, and the other lifts clear, as a hard landing or a crouch does. The two objects touch all along,
// so each hears one begin and a persist every step, and, once the body leaves, one end; passing through
// a zone is one enter and one exit.
TEST(SceneContacts, AnObjectOfTwoCollidersTouchesAnotherAsOneWhileEitherTouches) {
  auto rt = loadPhysicsScene("two_colliders");
  ContactLog& block = logOf(*rt, "Block");
  ContactLog& lander = logOf(*rt, "Lander");
  GameObject& body = object(*rt, "Lander");
  auto& box = *body.getComponent<BoxCollider2D>();
  auto& circle = *body.getComponent<CircleCollider2D>();
  ASSERT_TRUE(runUntil(*rt, block, "begin", "Lander"));
  runSteps(*rt, 30);
  const uint64_t landedAt = block.first("begin", "Lander")->frame;
  box.setOffset({0, 0.1f});
  runSteps(*rt, 5);
  box.setOffset({0, 0});
  runSteps(*rt, 5);
  circle.setOffset({0, 0});
  runSteps(*rt, 5);
  for (const auto& [log, other] : {std::pair{&block, "Lander"}, std::pair{&lander, "Block"}}) {
    SCOPED_TRACE(log->gameObject().name());
    EXPECT_EQ(log->phaseRuns(other), "begin persist");
    EXPECT_EQ(log->count("begin", other), 1);
    std::set<uint64_t> persisted;
    for (const ContactLog::Entry& e : log->entries)
      if (e.phase == "persist" && e.frame > landedAt) persisted.insert(e.frame);
    EXPECT_EQ(persisted.size(), rt->time().frame - landedAt) << "a step without a persist";
  }

  body.getComponent<RigidBody2D>()->setVelocity({0, 8});
  runSteps(*rt, 5);
  for (const auto& [log, other] : {std::pair{&block, "Lander"}, std::pair{&lander, "Block"}}) {
    SCOPED_TRACE(log->gameObject().name());
    EXPECT_EQ(log->phaseRuns(other), "begin persist end");
    EXPECT_EQ(log->count("end", other), 1);
  }

  ContactLog& zone = logOf(*rt, "Zone");
  ASSERT_TRUE(runUntil(*rt, zone, "exit", "Faller"));
  EXPECT_EQ(zone.phaseRuns("Faller"), "enter stay exit");
  EXPECT_EQ(zone.count("enter", "Faller"), 1);
  EXPECT_EQ(zone.count("exit", "Faller"), 1);
  EXPECT_EQ(logOf(*rt, "Faller").count("enter", "Zone"), 1);
}

// The collider sits on the body's own object, or on a child (the body's contacts still reach the body).
struct LayerCase {
  const char* body;
  const char* layerObject;
};

class SceneLayerChange : public ::testing::TestWithParam<LayerCase> {};

TEST_P(SceneLayerChange, MovingToALayerThatIgnoresGroundEndsTheContactAndDropsThrough) {
  auto rt = loadPhysicsScene("landing");
  GameObject& body = object(*rt, GetParam().body);
  ContactLog& log = logOf(*rt, GetParam().body);
  ASSERT_TRUE(runUntil(*rt, log, "begin", "Ground"));
  runSteps(*rt, 60);  // resting, asleep by now
  ASSERT_GT(body.position().y, 0.9f);

  GameObject* layered = rt->findByPath(GetParam().layerObject);
  ASSERT_NE(layered, nullptr);
  layered->setLayer(rt->settings().layer("Ghost"));
  runSteps(*rt, 2);
  EXPECT_EQ(log.phaseRuns("Ground"), "begin persist end");
  runSteps(*rt, 30);
  EXPECT_LT(body.position().y, -1.0f) << "still held by the ground";
  EXPECT_EQ(log.count("begin", "Ground"), 1);
}

INSTANTIATE_TEST_SUITE_P(ColliderPlacement, SceneLayerChange,
                         ::testing::Values(LayerCase{"Crate", "Crate"}, LayerCase{"Walker", "Walker/Feet"}),
                         [](const auto& suite) { return std::string(suite.param.body); });

TEST(SceneTimeScale, ZeroRunsNoPhysicsStepsAndOneResumesThem) {
  auto rt = loadPhysicsScene("landing");
  GameObject& crate = object(*rt, "Crate");
  ContactLog& log = logOf(*rt, "Crate");
  runSteps(*rt, 5);  // falling
  const Vec3 falling = crate.position();
  const Vec2 speed = bodyOf(*rt, "Crate").velocity();
  ASSERT_LT(speed.y, -0.5f);

  rt->setTimeScale(0.0f);
  runSteps(*rt, 30);
  EXPECT_EQ(crate.position(), falling);
  EXPECT_EQ(bodyOf(*rt, "Crate").velocity(), speed);
  EXPECT_TRUE(log.entries.empty());

  rt->setTimeScale(1.0f);
  ASSERT_TRUE(runUntil(*rt, log, "begin", "Ground"));
  runSteps(*rt, 3);
  const size_t seen = log.entries.size();
  rt->setTimeScale(0.0f);
  runSteps(*rt, 30);
  EXPECT_EQ(log.entries.size(), seen) << "a paused world reported contacts";
}

}  // namespace
}  // namespace tw::scene_test

namespace tw::scene_test {
namespace {

// A destroyed object's contacts end for what it touched at once, not never: counters of contacts (on the
// ground, inside a zone) must not stay stuck when a platform crumbles or a pickup is taken.
TEST(SceneContacts, DestroyingOneSideEndsTheContactForTheOtherAtOnce) {
  auto rt = loadPhysicsScene("landing");
  ContactLog& crate = logOf(*rt, "Crate");
  ASSERT_TRUE(runUntil(*rt, crate, "begin", "Ground"));
  runSteps(*rt, 2);
  rt->destroy(object(*rt, "Ground"));
  ASSERT_NE(crate.first("end", "Ground"), nullptr);
  EXPECT_EQ(crate.phaseRuns("Ground"), "begin persist end");
  runSteps(*rt, 5);  // the world's own end for the pair arrives one step later and is not repeated
  EXPECT_EQ(crate.count("end", "Ground"), 1);
}

// Objects made after others went take over what the system kept for those: each starts afresh, with
// nothing of the gone bodies' colliders, children or motion.
TEST(SceneContacts, BodiesMadeAfterOthersWentFallAndLandAfresh) {
  auto rt = loadPhysicsScene("landing");
  ASSERT_TRUE(runUntil(*rt, logOf(*rt, "Ground"), "begin", "Crate"));
  object(*rt, "Walker").setPosition({3, 4, 0});  // moved by code: it goes with that pending
  rt->destroy(object(*rt, "Crate"));
  rt->destroy(object(*rt, "Walker"));
  runSteps(*rt, 1);
  const std::vector<std::string> names{"Drop A", "Drop B", "Drop C"};
  for (size_t i = 0; i < names.size(); ++i) {
    GameObject& o = rt->createObject(names[i]);
    o.setPosition({3.0f * static_cast<float>(i) - 3.0f, 2, 0});
    o.addComponent<RigidBody2D>();
    o.addComponent<BoxCollider2D>();
    o.addComponent<ContactLog>();
  }
  runSteps(*rt, 1);
  // Moved by code once they are bodies: each must follow.
  for (const std::string& name : names)
    object(*rt, name).setPosition(object(*rt, name).position() + Vec3{0.5f, 0, 0});
  runSteps(*rt, 100);
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(logOf(*rt, names[i]).phaseRuns(), "begin persist") << names[i];
    EXPECT_EQ(logOf(*rt, "Ground").count("begin", names[i]), 1) << names[i];
    const Vec3 at = object(*rt, names[i]).position();
    EXPECT_NEAR(at.x, 3.0f * static_cast<float>(i) - 2.5f, 0.02f) << names[i] << " went where code put it";
    EXPECT_NEAR(at.y, 1.0f, 0.02f) << names[i] << " rests on the ground";
  }
}

// The same holds for an object of two colliders: its contact with the zone ends when its last collider
// touching it goes, and the zone going ends it once, not once per collider.
TEST(SceneContacts, DestroyedCollidersOfAnObjectEndItsContactAsOne) {
  auto rt = loadPhysicsScene("two_colliders");
  ContactLog& zone = logOf(*rt, "Zone");
  GameObject& fallerObject = object(*rt, "Faller");
  ASSERT_TRUE(runUntil(*rt, zone, "enter", "Faller"));
  auto& body = *fallerObject.getComponent<RigidBody2D>();
  body.setGravityScale(0.0f);
  body.setVelocity({0, 0});
  fallerObject.setPosition({6, 4, 0});  // both colliders well inside
  runSteps(*rt, 3);

  rt->destroyComponent(*fallerObject.getComponent<CircleCollider2D>());
  runSteps(*rt, 3);
  EXPECT_EQ(zone.count("exit", "Faller"), 0) << "its box is still inside";
  rt->destroyComponent(*fallerObject.getComponent<BoxCollider2D>());
  EXPECT_EQ(zone.count("exit", "Faller"), 1);
  runSteps(*rt, 3);
  EXPECT_EQ(zone.phaseRuns("Faller"), "enter stay exit");
  EXPECT_EQ(zone.count("exit", "Faller"), 1);

  auto again = loadPhysicsScene("two_colliders");
  ContactLog& inside = logOf(*again, "Faller");
  ASSERT_TRUE(runUntil(*again, inside, "enter", "Zone"));
  GameObject& second = object(*again, "Faller");
  second.getComponent<RigidBody2D>()->setGravityScale(0.0f);
  second.getComponent<RigidBody2D>()->setVelocity({0, 0});
  second.setPosition({6, 4, 0});
  runSteps(*again, 3);
  again->destroy(object(*again, "Zone"));
  EXPECT_EQ(inside.count("exit", "Zone"), 1) << "one end for the object, not one per collider";
  runSteps(*again, 3);
  EXPECT_EQ(inside.count("exit", "Zone"), 1);
}

// Resting pairs whose bodies both sleep still persist every step to a listener that answers persist;
// an object whose components answer only the begin is not called for them at all.
TEST(SceneContacts, SleepingPairsPersistToListenersThatWantItAndCostNothingForOthers) {
  auto rt = loadPhysicsScene("resting");
  runSteps(*rt, 100);
  Physics2D& physics = *Physics2D::of(*rt);
  for (const char* name : {"Listener", "Quiet"})
    ASSERT_FALSE(physics.world().isAwake(object(*rt, name).getComponent<RigidBody2D>()->handle)) << name;
  ContactLog& listener = logOf(*rt, "Listener");
  const int persisted = listener.count("persist", "Ground");
  const uint64_t delivered = physics.deliveries();

  runSteps(*rt, 10);
  EXPECT_EQ(listener.count("persist", "Ground"), persisted + 10);
  EXPECT_EQ(physics.deliveries() - delivered, 10u) << "only the listener's persist events are handed out";
  EXPECT_EQ(object(*rt, "Quiet").getComponent<BeginCounter>()->begins, 1);
  EXPECT_EQ(listener.phaseRuns("Ground"), "begin persist");

  // A listener added while the pair sleeps hears the very next step.
  ContactLog& late = *object(*rt, "Quiet").addComponent<ContactLog>();
  runSteps(*rt, 2);
  EXPECT_EQ(late.phaseRuns("Ground"), "persist");
  EXPECT_EQ(late.count("persist", "Ground"), 2);
}

// Resting pairs repeat the last step's calls; a handler that changes who listens is heard at once
// even then: the events after it reach a listener it added and miss one it disabled.
TEST(SceneContacts, HandlersChangingListenersTakeEffectWithinTheStepWhilePairsRest) {
  auto rt = loadPhysicsScene("resting");
  PersistHook& hook = *object(*rt, "Listener").addComponent<PersistHook>();
  runSteps(*rt, 100);
  GameObject& quiet = object(*rt, "Quiet");
  ContactLog* late = nullptr;
  hook.act = [&] { late = quiet.addComponent<ContactLog>(); };
  runSteps(*rt, 1);
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late->phaseRuns("Ground"), "persist");
  EXPECT_EQ(late->count("persist", "Ground"), 1) << "added by the handler of an earlier event";
  runSteps(*rt, 5);
  EXPECT_EQ(late->count("persist", "Ground"), 6);

  hook.act = [&] { late->setEnabled(false); };
  runSteps(*rt, 3);
  EXPECT_EQ(late->count("persist", "Ground"), 6) << "disabled by the handler of an earlier event";
  late->setEnabled(true);
  runSteps(*rt, 2);
  EXPECT_EQ(late->count("persist", "Ground"), 8);
}

// What every object heard, in order: its log's entries and, for persist-only listeners, their count.
struct Heard {
  std::string object;
  std::vector<ContactLog::Entry> entries;
  int persists = 0;
};

std::vector<Heard> heardBy(Runtime& rt) {
  std::vector<Heard> out;
  for (ContactLog* log : rt.findAll<ContactLog>()) out.push_back({log->gameObject().name(), log->entries, 0});
  for (PersistCounter* c : rt.findAll<PersistCounter>())
    out.push_back({c->gameObject().name(), {}, c->persists});
  return out;
}

/// Makes every dispatch of `rt` find that what runs changed, so it takes the full path every step.
void takeTheFullPathEveryStep(Runtime& rt) {
  GameObject& churner = rt.createObject("Churner");
  churner.addComponent<EpochChurn>()->target = churner.addComponent<BeginCounter>();
}

/// Every object heard the same, in the same order, at the same frames.
void expectHeardAlike(const std::vector<Heard>& carried, const std::vector<Heard>& full) {
  ASSERT_EQ(carried.size(), full.size());
  for (size_t i = 0; i < carried.size(); ++i) {
    SCOPED_TRACE(carried[i].object);
    ASSERT_EQ(carried[i].object, full[i].object);
    EXPECT_EQ(carried[i].persists, full[i].persists);
    ASSERT_EQ(carried[i].entries.size(), full[i].entries.size());
    for (size_t k = 0; k < carried[i].entries.size(); ++k) {
      const ContactLog::Entry& a = carried[i].entries[k];
      const ContactLog::Entry& b = full[i].entries[k];
      ASSERT_TRUE(a.phase == b.phase && a.other == b.other && a.normal == b.normal && a.frame == b.frame)
          << "entry " << k << ": " << a.phase << " " << a.other << " at " << a.frame << " against " << b.phase
          << " " << b.other << " at " << b.frame;
    }
  }
}

// A box slides across a row of tiles (pairs begin and end every few steps) while other pairs rest, on a
// child collider and in a trigger: the steps whose pairs change repeat the last step's calls for the
// pairs that go on. Every object must hear exactly what the full path, taken every step, tells it.
TEST(SceneContacts, StepsWhosePairsChangeTellEveryListenerWhatTheFullPathTells) {
  auto run = [](bool fullPathEveryStep) {
    auto rt = loadPhysicsScene("crossing");
    if (fullPathEveryStep) takeTheFullPathEveryStep(*rt);
    runSteps(*rt, 160);
    return heardBy(*rt);
  };
  const std::vector<Heard> carried = run(false);
  const std::vector<Heard> full = run(true);

  auto rt = loadPhysicsScene("crossing");
  runSteps(*rt, 160);
  ASSERT_GE(logOf(*rt, "Slider").count("begin"), 10) << "the slider should cross most of the row";
  EXPECT_EQ(logOf(*rt, "Sitter").phaseRuns(), "begin persist");
  EXPECT_EQ(logOf(*rt, "Walker").phaseRuns(), "begin persist") << "heard through the child's collider";
  EXPECT_EQ(logOf(*rt, "Floater").phaseRuns(), "enter stay");
  expectHeardAlike(carried, full);
}

// Handlers that switch a listener off and on now and then, from side A of their pair (the ledge) and
// from side B (the sitter), in steps that repeat the last one's calls and in steps whose pairs change,
// and one that gives its own object another listener (the walker's feet, where nothing else answers): every
// object must hear exactly what the full path tells it, the switched and the added listeners included.
TEST(SceneContacts, HandlersSwitchingAListenerMidStepTellWhatTheFullPathTells) {
  // At every `every`-th persist it hears: switches `target` off or on, or without one gives its own
  // object another listener.
  struct Switcher {
    Switcher(PersistHook* h, int e, ContactLog* t, const Runtime* r = nullptr)
        : hook(h), every(e), target(t), rt(r) {}
    PersistHook* hook;
    int every;
    ContactLog* target;
    const Runtime* rt;
    int heard = 0;
    std::vector<std::pair<ContactLog*, uint64_t>> grown;  // the listeners it added, with their frame
    void arm() {
      hook->act = [this] {
        if (++heard % every == 0) {
          if (target)
            target->setEnabled(!target->enabled());
          else
            grown.emplace_back(hook->gameObject().addComponent<ContactLog>(), rt->time().frame);
        }
        arm();
      };
    }
  };
  auto run = [](bool fullPathEveryStep) {
    auto rt = loadPhysicsScene("crossing");
    if (fullPathEveryStep) takeTheFullPathEveryStep(*rt);
    // The quiet box's pair with the ledge comes after the ledge's pair with the sitter.
    ContactLog* quiet = object(*rt, "Quiet").addComponent<ContactLog>();
    std::vector<std::unique_ptr<Switcher>> switchers;
    for (auto [name, every] : {std::pair{"Ledge", 11}, std::pair{"Sitter", 13}})
      switchers.push_back(
          std::make_unique<Switcher>(object(*rt, name).addComponent<PersistHook>(), every, quiet));
    GameObject& feet = *object(*rt, "Walker").findChild("Feet");
    rt->destroyComponent(*feet.getComponent<ContactLog>());
    switchers.push_back(std::make_unique<Switcher>(feet.addComponent<PersistHook>(), 20, nullptr, rt.get()));
    for (auto& s : switchers) s->arm();
    runSteps(*rt, 160);
    EXPECT_GE(quiet->count("persist", "Ledge"), 20);
    // The feet touch the ledge alone: each new listener hears the very event their handler answered.
    EXPECT_GE(switchers.back()->grown.size(), 5u);
    for (auto [log, frame] : switchers.back()->grown)
      EXPECT_TRUE(!log->entries.empty() && log->entries[0].frame == frame) << "added at frame " << frame;
    return heardBy(*rt);
  };
  expectHeardAlike(run(false), run(true));
}

// The same within a step whose pairs change: a handler of a pair that goes on adds a listener, and the
// events after it reach that listener in the same step; one it disables hears nothing more.
TEST(SceneContacts, HandlersChangingListenersTakeEffectWithinAStepWhosePairsChange) {
  auto setUp = [] {
    auto rt = loadPhysicsScene("crossing");
    object(*rt, "Sitter").addComponent<PersistHook>();
    return rt;
  };
  // The steps in which the slider begins touching a tile, after the resting pairs have settled.
  std::vector<int> beginSteps;
  {
    auto probe = setUp();
    ContactLog& slider = logOf(*probe, "Slider");
    for (int step = 0; step < 160; ++step) {
      const size_t seen = slider.entries.size();
      runSteps(*probe, 1);
      for (size_t k = seen; k < slider.entries.size(); ++k)
        if (step >= 20 && slider.entries[k].phase == "begin") beginSteps.push_back(step);
    }
  }
  ASSERT_GE(beginSteps.size(), 2u);

  auto rt = setUp();
  PersistHook& hook = *object(*rt, "Sitter").getComponent<PersistHook>();
  GameObject& quiet = object(*rt, "Quiet");  // rests beside the sitter; its events come after the sitter's
  ContactLog* late = nullptr;
  int step = 0;
  auto runTo = [&](int target) {
    runSteps(*rt, target - step);
    step = target;
  };
  runTo(beginSteps[0]);
  hook.act = [&] { late = quiet.addComponent<ContactLog>(); };
  runTo(step + 1);
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late->phaseRuns(), "persist");
  EXPECT_EQ(late->count("persist", "Ledge"), 1) << "added by the handler of an earlier event";

  const int heard = late->count("persist", "Ledge");
  runTo(beginSteps.back());
  const int before = late->count("persist", "Ledge");
  EXPECT_EQ(before, heard + (beginSteps.back() - beginSteps[0] - 1));
  hook.act = [&] { late->setEnabled(false); };
  runTo(step + 1);
  EXPECT_EQ(late->count("persist", "Ledge"), before) << "disabled by the handler of an earlier event";
}

}  // namespace
}  // namespace tw::scene_test
