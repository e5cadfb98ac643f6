// The registry describes a type when it is first looked up, once, and a name added again names the
// new class alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "platform/core/component_type.h"

namespace tw::test {
namespace {

struct Counted : Component {
  static inline int descriptions = 0;
  int32_t hits = 0;
  static void describe(TypeBuilder<Counted>& t) {
    ++descriptions;
    t.field("hits", &Counted::hits);
  }
};

struct Replacement : Component {
  static void describe(TypeBuilder<Replacement>&) {}
};

TEST(ComponentRegistry, DescribesATypeOnceWhenFirstLookedUp) {
  Counted::descriptions = 0;
  ComponentRegistry registry;
  registry.add<Counted>("Counted");
  const std::vector<std::string> names = registry.names();
  EXPECT_NE(std::find(names.begin(), names.end(), "Counted"), names.end());
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(Counted::descriptions, 0) << "adding and listing describe nothing";

  const ComponentType* found[2] = {};
  std::thread other([&] { found[1] = registry.find("Counted"); });
  found[0] = registry.find(typeid(Counted));
  other.join();
  ASSERT_NE(found[0], nullptr);
  EXPECT_EQ(found[0], found[1]);
  EXPECT_EQ(found[0], registry.find("Counted"));
  EXPECT_EQ(Counted::descriptions, 1);
  EXPECT_EQ(found[0]->name, "Counted");
  ASSERT_NE(found[0]->field("hits"), nullptr);
  EXPECT_EQ(registry.find("Missing"), nullptr);

  // The old class no longer finds a type that was replaced under it.
  registry.add<Replacement>("Counted");
  ASSERT_NE(registry.find("Counted"), nullptr);
  EXPECT_EQ(registry.find("Counted")->typeId, &typeid(Replacement));
  EXPECT_EQ(registry.find(typeid(Counted)), nullptr);
  EXPECT_EQ(registry.find(typeid(Replacement)), registry.find("Counted"));
}

}  // namespace
}  // namespace tw::test
