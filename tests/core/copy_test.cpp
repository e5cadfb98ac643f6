// Copies of live objects: placed under their own source, references through a base type, and every
// kind of field value carried over as saving and loading it would.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/core/runtime.h"
#include "platform/scene/asset_store.h"
#include "platform/scene/scene_error.h"

namespace tw {
namespace {

/// Two kinds of one family, and a holder that names one of them through the family's type.
class Part : public Component {};
// Neither this class nor LampPart adds state to Part, so a test can tell a copied wheel from a
// copied lamp only by its registered type.
class WheelPart : public Part {
 public:
  static void describe(TypeBuilder<WheelPart>&) {}
};
class LampPart : public Part {
 public:
  static void describe(TypeBuilder<LampPart>&) {}
};
class PartHolder : public Component {
 public:
  // Declared through the base, so the field's type alone cannot say which of two parts on one
  // object is meant; a copy has to keep track of the exact component.
  Ref<Part> part;
  static void describe(TypeBuilder<PartHolder>& t) { t.field("part", &PartHolder::part); }
};

/// A field of every kind scene data can set.
class Kit : public Component {
 public:
  int32_t count = 0;
  float speed = 0.0f;
  bool on = false;
  std::string label;
  Vec2 size;
  Vec3 at;
  Color tint;
  LayerMask mask;
  const Sprite* look = nullptr;
  const AudioClip* sound = nullptr;
  std::vector<float> steps;
  std::vector<std::string> names;
  Ref<GameObject> target;
  static void describe(TypeBuilder<Kit>& t) {
    t.field("count", &Kit::count).field("speed", &Kit::speed).field("on", &Kit::on);
    t.field("label", &Kit::label).field("size", &Kit::size).field("at", &Kit::at);
    t.field("tint", &Kit::tint).field("mask", &Kit::mask).field("look", &Kit::look);
    t.field("sound", &Kit::sound).field("steps", &Kit::steps).field("names", &Kit::names);
    t.field("target", &Kit::target);
  }
};

// Built on the first call and kept until the process ends, as nothing deletes it; the runtimes of
// this file share it by const reference. Part itself is not registered, only the two classes
// derived from it.
const ComponentRegistry& registry() {
  static ComponentRegistry* r = [] {
    auto* reg = new ComponentRegistry();
    reg->add<WheelPart>("WheelPart");
    reg->add<LampPart>("LampPart");
    reg->add<PartHolder>("PartHolder");
    reg->add<Kit>("Kit");
    return reg;
  }();
  return *r;
}

// Each call gives a separate world, so objects left by one test or one loop round cannot change
// another's counts. The last argument, the preferences, is null because nothing here stores any.
std::unique_ptr<Runtime> makeRuntime() {
  return std::make_unique<Runtime>(registry(), RuntimeConfig{TW_FIXTURES_DIR "/assets"}, nullptr);
}

// The trap is a copy that walks the source's children while adding to them: the new object would
// become a child of the spawner and be copied again inside itself.
TEST(ObjectLife, CopyingAnObjectUnderItselfCopiesTheTreeAsItWasBefore) {
  auto rt = makeRuntime();
  GameObject& spawner = rt->createObject("Spawner");
  rt->createObject("Nozzle", &spawner);

  // The spawner has one child at this point, so the copy gets one child, while the spawner itself
  // ends with two: the nozzle and the copy.
  GameObject& underSelf = rt->instantiate(spawner, &spawner);
  EXPECT_EQ(underSelf.parent(), &spawner);
  ASSERT_EQ(underSelf.childCount(), 1u);
  EXPECT_EQ(underSelf.child(0)->name(), "Nozzle");
  EXPECT_EQ(spawner.childCount(), 2u);

  // Here the new parent is itself part of the tree being copied, one level down.
  GameObject& underChild = rt->instantiate(spawner, spawner.child(0));
  EXPECT_EQ(underChild.parent(), spawner.child(0));
  EXPECT_EQ(underChild.childCount(), 2u);  // the nozzle and the first copy
}

TEST(ObjectLife, ACopiedReferenceThroughABaseTypeNamesTheSameComponentInTheCopy) {
  auto rt = makeRuntime();
  GameObject& car = rt->createObject("Car");
  auto* wheel = car.addComponent<WheelPart>();
  auto* lamp = car.addComponent<LampPart>();
  auto* holder = car.addComponent<PartHolder>();
  // Both parts sit on the same car and the holder is aimed at each in turn. A copy that settled
  // for the first Part it found would pass the wheel round and fail the lamp round.
  for (Part* chosen : std::initializer_list<Part*>{wheel, lamp}) {
    holder->part = chosen;
    GameObject& copy = rt->instantiate(car);
    Part* copied = copy.getComponent<PartHolder>()->part.get();
    ASSERT_NE(copied, nullptr);
    // The address check catches a reference still pointing into the original car; the type check
    // after it catches the wrong part of the right object.
    EXPECT_EQ(&copied->gameObject(), &copy);
    EXPECT_EQ(&copied->type(), &chosen->type());
  }
}

TEST(ObjectLife, ACopyCarriesEveryKindOfFieldValueAndRemapsItsReferences) {
  auto rt = makeRuntime();
  GameObject& crate = rt->createObject("Crate");
  GameObject& lid = rt->createObject("Lid", &crate);
  auto* kit = crate.addComponent<Kit>();
  kit->count = -7;
  // Negative zero compares equal to 0.0f, so only the sign bit, checked below, shows whether it
  // survived.
  kit->speed = -0.0f;
  kit->on = true;
  kit->label = "fragile";
  kit->size = {1.5f, -2.25f};
  kit->at = {3, 4, -5};
  kit->tint = Color::fromBytes(10, 20, 30, 40);
  // The highest and lowest of the 32 bits: passing the mask through a float would round it and
  // lose the low bit.
  kit->mask.bits = 0x80000001u;
  kit->look = rt->assets().sprite("crate");
  kit->sound = rt->assets().clip("thud");
  // A million is still accepted in either sign, while the refusal test below has 2e6 turned down.
  kit->steps = {0.1f, 1e6f, -1e6f};
  // The empty string has to stay as a second element, not be dropped from the list.
  kit->names = {"a", ""};
  kit->target = &lid;

  GameObject& copy = rt->instantiate(crate);
  const Kit& copied = *copy.getComponent<Kit>();
  EXPECT_EQ(copied.count, -7);
  EXPECT_TRUE(copied.speed == 0.0f && std::signbit(copied.speed));
  EXPECT_TRUE(copied.on);
  EXPECT_EQ(copied.label, "fragile");
  EXPECT_EQ(copied.size, kit->size);
  EXPECT_EQ(copied.at, kit->at);
  EXPECT_EQ(copied.tint, kit->tint);
  EXPECT_EQ(copied.mask, kit->mask);
  // Compared by pointer: original and copy share one sprite, as they share one clip.
  EXPECT_EQ(copied.look, kit->look);
  EXPECT_EQ(copied.sound, kit->sound);
  EXPECT_EQ(copied.steps, kit->steps);
  EXPECT_EQ(copied.names, kit->names);
  // The target was a child inside the copied tree, so the copy must name its own lid and not the
  // crate's.
  EXPECT_EQ(copied.target.get(), copy.child(0));
}

TEST(ObjectLife, ACopyRefusesAValueSceneDataCouldNotHoldNamingTheField) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* field;
    // Takes the runtime as well as the component because the sprite case has to ask the asset
    // store for its value.
    std::function<void(Runtime&, Kit&)> spoil;
    const char* complaint;
  } cases[] = {
      {"speed", [](Runtime&, Kit& k) { k.speed = 2e6f; }, "number out of range"},
      {"at", [&](Runtime&, Kit& k) { k.at.z = nan; }, "number out of range"},
      {"tint", [](Runtime&, Kit& k) { k.tint.a = -1e7f; }, "number out of range"},
      {"steps",
       [](Runtime&, Kit& k) {
         // The first element is valid, so the check has to go through the whole list to find the
         // bad one.
         k.steps = {1.0f, 1e7f};
       },
       "number out of range"},
      {"look", [](Runtime& rt, Kit& k) { k.look = rt.assets().sprite("../crate"); }, "not a sprite name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    // A fresh runtime for each case keeps the root count at the end down to this round's crate.
    auto rt = makeRuntime();
    GameObject& crate = rt->createObject("Crate");
    Kit& kit = *crate.addComponent<Kit>();
    c.spoil(*rt, kit);
    try {
      rt->instantiate(crate);
      ADD_FAILURE() << "the copy was made";
    } catch (const SceneError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(std::string("field \"") + c.field + "\""), std::string::npos) << message;
      EXPECT_NE(message.find(c.complaint), std::string::npos) << message;
    }
    // The one root is the crate itself; a half-built copy left at the root would make two.
    EXPECT_EQ(rt->objects().roots().size(), 1u);  // nothing of the refused copy is left
  }
}

}  // namespace
}  // namespace tw
