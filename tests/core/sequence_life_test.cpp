// When the locals of a timed sequence are destroyed.

#include <gtest/gtest.h>

#include "core/test_components.h"
#include "platform/core/runtime.h"

namespace tw {
namespace {

/// Runs a sequence whose local outlives nothing: its destructor notes whether the owner's memory is
/// already gone.
class Lingering : public Component {
 public:
  struct Watch {
    bool ownerFreed = false;
    bool localDestroyed = false;
    bool localSawFreedOwner = false;
  };
  static inline Watch* watch = nullptr;

  static void describe(TypeBuilder<Lingering>&) {}
  ~Lingering() override {
    if (watch) watch->ownerFreed = true;
  }
  void onStart() override { startSequence(waitForeverCo()); }

 private:
  struct Local {
    ~Local() {
      if (!watch) return;
      watch->localDestroyed = true;
      watch->localSawFreedOwner = watch->ownerFreed;
    }
  };
  Sequence waitForeverCo() {
    Local local;
    co_await waitGameSeconds(1000.0);
  }
};

const ComponentRegistry& registry() {
  static ComponentRegistry* r = [] {
    auto* reg = new ComponentRegistry();
    reg->add<test::Recorder>("Recorder");  // the fixture scenes hold these
    reg->add<test::Singleton>("Singleton");
    reg->add<Lingering>("Lingering");
    return reg;
  }();
  return *r;
}

std::unique_ptr<Runtime> makeRuntime() {
  return std::make_unique<Runtime>(registry(), RuntimeConfig{TW_FIXTURES_DIR "/assets"}, nullptr);
}

// A sequence's locals go with its object while the object's memory is still there to read, also when a
// scene load takes the object away after the frame's sequences have run.
TEST(SequenceLocals, AreDestroyedBeforeASceneLoadFreesTheirOwner) {
  Lingering::Watch watch;
  Lingering::watch = &watch;
  {
    auto rt = makeRuntime();
    rt->createObject("Owner").addComponent<Lingering>();
    rt->tick(0.02);
    rt->loadScene("other");
    rt->tick(0.02);
    EXPECT_TRUE(watch.ownerFreed);
    EXPECT_TRUE(watch.localDestroyed);
  }
  EXPECT_FALSE(watch.localSawFreedOwner);
  Lingering::watch = nullptr;
}

}  // namespace
}  // namespace tw
