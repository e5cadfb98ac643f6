/*
 * Prepares a level for stepping at a fixed frame. SetUp builds the runtime, gives its front-end a
 * recording host and registers clips of known length; load then brings in a scene and run advances
 * it. SetUp has to come first, since the other helpers use the rt and calls it leaves.
 */
#include "game_support/level_fixture.h"

#include "core/test_front_end.h"
#include "platform/present/ui.h"
#include "platform/scene/asset_store.h"

namespace game::test {

void LevelTest::SetUp() {
  rt = makeGameRuntime();
  auto host = std::make_unique<RecordingHost>();
  // The list is shared, so the test can still read it after the host has moved into the front-end.
  calls = host->calls;
  tw::test::useTestFrontEnd(*rt, std::move(host));
  // One item held: no no-items panel stopping time at level start (the tests that want it remove it).
  rt->preferences().setInt("jinshennum", 1);
  const std::pair<const char*, double> clips[] = {{"death", kDeathClip},
                                                  {"pause", kPauseClip},
                                                  {"course_clear", kWorldCompleteClip},
                                                  {"castle_theme", kCastleCompleteClip},
                                                  {"level_theme", 60.0}};
  for (const auto& [name, length] : clips) {
    auto clip = std::make_unique<tw::AudioClip>();
    clip->name = name;
    clip->length = length;
    rt->assets().addClip(std::move(clip));
  }
}

void LevelTest::load(const std::string& scene) {
  rt->loadSceneNow(scene);
  rt->tick(kFrame);
}

void LevelTest::run(double seconds) {
  // Rounds to the nearest frame: 0.4 / 0.02 could land just under 20, and plain truncation would
  // lose a frame.
  const int frames = static_cast<int>(seconds / kFrame + 0.5);
  for (int i = 0; i < frames; ++i) rt->tick(kFrame);
}

bool LevelTest::shown(const std::string& path) const {
  tw::GameObject* object = rt->findByPath(path);
  return object && object->activeInHierarchy();
}

tw::Button& LevelTest::button(const std::string& path) const {
  tw::GameObject* object = rt->findByPath(path);
  if (!object || !object->getComponent<tw::Button>()) throw std::runtime_error("no button " + path);
  return *object->getComponent<tw::Button>();
}

size_t LevelTest::hostCalls(const std::string& method, const std::string& arg) const {
  size_t n = 0;
  // An empty arg counts by method alone; otherwise a call without arguments does not count.
  for (const auto& c : *calls)
    if (c.method == method && (arg.empty() || (!c.args.empty() && c.args[0] == arg))) ++n;
  return n;
}

}  // namespace game::test
