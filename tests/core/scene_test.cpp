// Scene files, templates, run-long objects and bad data.

#include <gtest/gtest.h>

#include <cmath>
#include "core/test_components.h"

#include "platform/scene/scene_error.h"

namespace tw::test {
namespace {

// Loads fixture scenes into a fresh runtime for each test and checks the objects that come out:
// their fields and references, copies of templates, objects that outlive a scene change, and the
// errors of broken files. Tests reach components by object path through a helper and compare
// pointers, so a reference must lead to the very object meant, not to a lookalike.
// Singleton::instance is static and shared by all runtimes, so it is cleared before a runtime is
// built and again after it is gone. The bad-file and refused-load tests build runtimes of their
// own.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Singleton::instance = nullptr;
    rt = makeRuntime();
  }
  void TearDown() override {
    rt.reset();
    Singleton::instance = nullptr;
  }
  // Gives null both when the path leads nowhere and when the object there has no Recorder.
  Recorder* recorder(const std::string& path) {
    GameObject* o = rt->findByPath(path);
    return o ? o->getComponent<Recorder>() : nullptr;
  }
  std::unique_ptr<Runtime> rt;
};

TEST_F(SceneTest, LoadsPropertiesFieldsAndReferences) {
  rt->loadSceneNow("two");
  GameObject* a = rt->find("A");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->tagContains("Enemy"));
  // The tag holds "Enemy" as a part but is not equal to it, which tells the two tag tests apart.
  EXPECT_FALSE(a->tagIs("Enemy"));
  EXPECT_EQ(a->layer(), 10);
  EXPECT_EQ(a->position(), Vec3(1, 2, 0));
  Recorder* r = a->getComponent<Recorder>();
  EXPECT_EQ(r->count, 3);
  EXPECT_EQ(r->target.get(), rt->findByPath("B/Child"));
  EXPECT_EQ(r->peer.get(), recorder("B"));
  ASSERT_EQ(r->targets.size(), 2u);
  EXPECT_EQ(r->targets[1].get(), rt->find("B"));
  // An undefined layer name selects nothing; numbers work too.
  EXPECT_EQ(r->mask.bits, (1u << 8) | (1u << 10));
  EXPECT_EQ(rt->findByPath("B/Child")->position(), Vec3(6, 1, 0));
  // Inactive objects are not found by name and their components are not created yet.
  EXPECT_EQ(rt->find("Inner"), nullptr);
  // Without this check the null above would also pass if the scene had no Inner at all.
  EXPECT_NE(rt->findByPath("A/Inner"), nullptr);
}

TEST_F(SceneTest, TemplateCopiesRemapInternalReferencesAndTakeOverrides) {
  rt->loadSceneNow("two");
  GameObject* spawned = rt->find("Spawned");
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(spawned->position(), Vec3(9, 9, 0));
  Recorder* pair = spawned->getComponent<Recorder>();
  Recorder* kid = recorder("Spawned/Kid");
  EXPECT_EQ(pair->target.get(), rt->findByPath("Spawned/Kid"));
  // The references run both ways, root to child and child back to root, and both must stay within
  // the copy.
  EXPECT_EQ(kid->peer.get(), pair);
  EXPECT_EQ(kid->count, 7);

  // A copy of a live object: its references into itself follow the copy; outside ones stay.
  GameObject& copy = rt->instantiate(*rt->find("B"));
  EXPECT_NE(&copy, rt->find("B"));
  GameObject& twin = rt->instantiate(*spawned);
  // The child is looked up from the twin itself, so the original's Kid cannot answer in its place.
  EXPECT_EQ(twin.getComponent<Recorder>()->target.get(), twin.findChild("Kid"));
  EXPECT_EQ(twin.findChild("Kid")->getComponent<Recorder>()->peer.get(), twin.getComponent<Recorder>());

  GameObject& box = rt->instantiateResource("box");
  EXPECT_EQ(box.getComponent<Recorder>()->target.get(), box.findChild("Lid"));
  EXPECT_THROW(rt->instantiateResource("nothing"), SceneError);
  EXPECT_THROW(rt->instantiateResource("../scenes/two"), SceneError);
}

TEST_F(SceneTest, RunLongObjectsSurviveLoadsAndLaterInstancesDestroyThemselves) {
  rt->loadSceneNow("two");
  Singleton* first = Singleton::instance;
  ASSERT_NE(first, nullptr);
  Recorder* keeper = recorder("Keeper");
  // A value set at run time marks this instance: a Keeper built afresh from a scene file would not
  // carry it.
  keeper->count = 42;
  rt->loadScene("other");
  // loadScene only requests the change, and the tick carries it out; loadSceneNow needs no tick.
  rt->tick(0.02);
  EXPECT_EQ(rt->activeScene(), "other");
  EXPECT_EQ(rt->find("A"), nullptr);
  EXPECT_NE(rt->find("C"), nullptr);
  EXPECT_EQ(Singleton::instance, first);
  // Exactly one Keeper is left, the first one, untouched.
  int keepers = 0;
  // Counts by walking the objects, since a lookup by name returns one object and would hide a
  // duplicate.
  rt->forEachObject([&](GameObject& o) { keepers += o.name() == "Keeper"; });
  EXPECT_EQ(keepers, 1);
  EXPECT_EQ(recorder("Keeper")->count, 42);
  EXPECT_EQ(recorder("Keeper")->label, "keeper");
}

TEST_F(SceneTest, EachRuntimeKeepsItsOwnRunLongInstance) {
  rt->loadSceneNow("two");
  // Singleton::instance is deliberately not cleared here: it still points into the first runtime
  // while the second one loads.
  std::unique_ptr<Runtime> second = makeRuntime();
  second->loadSceneNow("two");
  // The second runtime's first instance is its own, not a copy to throw away.
  Singleton* mine = second->findFirst<Singleton>();
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(Singleton::instance, mine);
  EXPECT_NE(rt->findFirst<Singleton>(), nullptr);
}

// A broken scene, named without ".json", and a text that must appear in the error message as one
// unbroken piece.
struct BadScene {
  const char* scene;
  const char* expected;  // every part must appear in the message
};

// GoogleTest finds this by its name and prints the scene for a failing parameter instead of the
// struct's raw bytes.
void PrintTo(const BadScene& b, std::ostream* os) {
  *os << b.scene;
}

class BadSceneTest : public ::testing::TestWithParam<BadScene> {};

TEST_P(BadSceneTest, FailsWithAMessageNamingFileObjectAndField) {
  auto rt = makeRuntime(TW_FIXTURES_DIR "/assets/bad");
  // The exception is caught by hand because its message is examined; FAIL returns at once, so the
  // last check runs only after a SceneError.
  try {
    rt->loadSceneNow(GetParam().scene);
    FAIL() << "loaded a bad scene";
  } catch (const SceneError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find(std::string(GetParam().scene) + ".json"), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
  }
  // A failed load leaves no roots behind, even where the error sits in a child such as X/Y.
  EXPECT_TRUE(rt->roots().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadSceneTest,
    ::testing::Values(BadScene{"unknown_type", "X: components[0]: type: unknown component type \"Nope\""},
                      BadScene{"unknown_field", "X/Y: component Recorder: field \"bogus\": unknown field"},
                      BadScene{"wrong_type", "X: component Recorder: field \"count\": expected an integer"},
                      BadScene{"dangling", "field \"target\": no object at path \"Nobody/Here\""},
                      BadScene{"read_only", "field \"pings\": read-only"},
                      BadScene{"bad_layer", "X: layer: the project defines no layer \"Nowhere\""},
                      BadScene{"broken", "not valid JSON"}, BadScene{"missing", "no such scene"}));

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

TEST(SceneRequests, AMissingSceneIsRefusedAndTheRunningSceneStays) {
  auto rt = makeRuntime();
  rt->log().keepInMemory();
  rt->loadSceneNow("other");
  rt->loadScene("no such level");
  rt->tick(0.02);
  EXPECT_EQ(rt->activeScene(), "other");
  EXPECT_NE(rt->find("C"), nullptr);
  // Stops the test on an empty log, where back() would be undefined.
  ASSERT_FALSE(rt->log().entries().empty());
  EXPECT_NE(rt->log().entries().back().text.find("scene load refused"), std::string::npos);
  rt->tick(std::nan(""));  // no time passes
  // Only the first tick counted: 0.02 plus a NaN step stays 0.02, where a plain sum would have
  // become NaN.
  EXPECT_DOUBLE_EQ(rt->time().realTime, 0.02);
}

}  // namespace
}  // namespace tw::test
