// Copies of live objects: placed under their own source, and references through a base type.

#include <gtest/gtest.h>

#include "platform/core/runtime.h"

namespace tw {
namespace {

/// Two kinds of one family, and a holder that names one of them through the family's type.
class Part : public Component {};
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
  Ref<Part> part;
  static void describe(TypeBuilder<PartHolder>& t) { t.field("part", &PartHolder::part); }
};

const ComponentRegistry& registry() {
  static ComponentRegistry* r = [] {
    auto* reg = new ComponentRegistry();
    reg->add<WheelPart>("WheelPart");
    reg->add<LampPart>("LampPart");
    reg->add<PartHolder>("PartHolder");
    return reg;
  }();
  return *r;
}

std::unique_ptr<Runtime> makeRuntime() {
  return std::make_unique<Runtime>(registry(), RuntimeConfig{TW_FIXTURES_DIR "/assets"}, nullptr);
}

TEST(ObjectLife, CopyingAnObjectUnderItselfCopiesTheTreeAsItWasBefore) {
  auto rt = makeRuntime();
  GameObject& spawner = rt->createObject("Spawner");
  rt->createObject("Nozzle", &spawner);

  GameObject& underSelf = rt->instantiate(spawner, &spawner);
  EXPECT_EQ(underSelf.parent(), &spawner);
  ASSERT_EQ(underSelf.childCount(), 1u);
  EXPECT_EQ(underSelf.child(0)->name(), "Nozzle");
  EXPECT_EQ(spawner.childCount(), 2u);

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
  for (Part* chosen : std::initializer_list<Part*>{wheel, lamp}) {
    holder->part = chosen;
    GameObject& copy = rt->instantiate(car);
    Part* copied = copy.getComponent<PartHolder>()->part.get();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(&copied->gameObject(), &copy);
    EXPECT_EQ(&copied->type(), &chosen->type());
  }
}

}  // namespace
}  // namespace tw
