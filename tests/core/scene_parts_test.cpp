// The rule for missing scene parts: a required one fails the component's start with one line naming
// scene, object and component, once per scene load however many look for it; an optional one is silent.

#include <gtest/gtest.h>

#include "core/test_components.h"
#include "platform/core/runtime.h"

namespace tw {
namespace {

class NeedsAnchor : public Component {
 public:
  GameObject* anchor = nullptr;
  int frames = 0;
  static void describe(TypeBuilder<NeedsAnchor>&) {}
  void onStart() override { anchor = &required(runtime().find("Anchor"), "an object \"Anchor\""); }
  void onFrame() override { ++frames; }
};

class MayUseAnchor : public Component {
 public:
  GameObject* anchor = nullptr;
  int frames = 0;
  static void describe(TypeBuilder<MayUseAnchor>&) {}
  void onStart() override { anchor = optional(runtime().find("Anchor")); }
  void onFrame() override { ++frames; }
};

class ScenePartsTest : public ::testing::Test {
 protected:
  ScenePartsTest() {
    registry.add<NeedsAnchor>("NeedsAnchor");
    registry.add<MayUseAnchor>("MayUseAnchor");
    registry.add<test::Recorder>("Recorder");  // the fixture scene holds these
    registry.add<test::Singleton>("Singleton");
    rt = std::make_unique<Runtime>(registry, RuntimeConfig{TW_FIXTURES_DIR "/assets"}, nullptr);
    rt->log().keepInMemory();
    rt->loadSceneNow("two");
  }
  template <class T>
  T& add(const std::string& name) {
    return *rt->createObject(name).addComponent<T>();
  }
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (const LogEntry& e : rt->log().entries())
      if (e.level == LogLevel::Error) out.emplace_back(e.text);
    return out;
  }
  ComponentRegistry registry;
  std::unique_ptr<Runtime> rt;
};

TEST_F(ScenePartsTest, AMissingRequiredPartFailsEachStartWithOneLinePerSceneLoad) {
  NeedsAnchor& a = add<NeedsAnchor>("A");
  NeedsAnchor& b = add<NeedsAnchor>("B");
  MayUseAnchor& quiet = add<MayUseAnchor>("C");
  rt->tick(0.02);
  rt->tick(0.02);
  const std::string line = "NeedsAnchor on A in scene \"two\": missing an object \"Anchor\"";
  EXPECT_EQ(errors(), std::vector<std::string>{line});
  // Both failed their start and stay out of the frame; the optional one runs without the part.
  EXPECT_FALSE(a.enabled());
  EXPECT_FALSE(b.enabled());
  EXPECT_EQ(a.frames + b.frames, 0);
  EXPECT_EQ(quiet.frames, 2);
  EXPECT_EQ(quiet.anchor, nullptr);

  // The next level start reports it afresh; with the part there, the start succeeds.
  rt->loadSceneNow("two");
  add<NeedsAnchor>("A");
  rt->tick(0.02);
  EXPECT_EQ(errors(), (std::vector<std::string>{line, line}));
  rt->createObject("Anchor");
  NeedsAnchor& found = add<NeedsAnchor>("D");
  rt->tick(0.02);
  rt->tick(0.02);
  EXPECT_EQ(errors().size(), 2u);
  EXPECT_TRUE(found.enabled());
  EXPECT_NE(found.anchor, nullptr);
  EXPECT_EQ(found.frames, 2);
}

}  // namespace
}  // namespace tw
