// F5 in the window: the running scene read again from disk. New data that would not load, for any
// reason, is refused with an error line and the scene that runs goes on.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixture_assets.h"
#include "session.h"
#include "temp_folder.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Matches a substring anywhere in an entry, so callers can give just the telling part of a longer
// message.
bool logged(tw::Runtime& rt, const std::string& piece) {
  for (const tw::LogEntry& e : rt.log().entries())
    if (e.text.find(piece) != std::string::npos) return true;
  return false;
}

TEST(SessionReload, NewDataThatWouldNotLoadIsRefusedAndTheRunningSceneGoesOn) {
  const fs::path dir = tw::testing_support::freshTestFolder();
  const fs::path assets = tw::testing_support::makeFixtureAssets(dir, "assets");
  const fs::path scene = assets / "scenes" / "runner.json";
  // Kept because every case below overwrites this file; the last step writes these bytes back.
  const std::string good = tw::testing_support::readBytes(scene);
  Options options;
  options.headless = true;
  options.memoryPrefs = true;
  options.assetsDir = assets.string();
  options.scene = "runner";
  Session session(options);
  session.frame(1.0 / 60.0);
  // This reference is used across every reload below, so the test relies on the session keeping
  // the same runtime.
  tw::Runtime& rt = session.runtime();
  // The address serves as the scene's identity: a rebuilt scene could hold another Crate, which a
  // check by name alone would miss.
  const tw::GameObject* crate = rt.find("Crate");
  ASSERT_NE(crate, nullptr);

  struct Case {
    const char* fault;
    std::string scene;
    const char* message;
  };
  // Each text gets further than the one before: "{" fails to parse, the second parses but names an
  // unregistered type, and the third splices 5000 letters between two raw strings, far above the
  // usual 255-byte limit for a file name.
  const Case cases[] = {
      {"not JSON", "{", "not valid JSON"},
      {"unknown component type, found while building",
       R"({"objects": [{"name": "a", "components": [{"type": "Nothing"}]}]})", "unknown component type"},
      {"loadable object named past what a file name may be",
       R"({"objects": [{"instance": {"resource": ")" + std::string(5000, 'r') + R"("}}]})",
       "not a loadable object name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    tw::testing_support::writeBytes(scene, c.scene);
    EXPECT_FALSE(session.reloadScene());
    EXPECT_TRUE(logged(rt, std::string("reload refused, the scene keeps running: ")));
    EXPECT_TRUE(logged(rt, c.message));
    EXPECT_EQ(rt.find("Crate"), crate) << "the running scene was taken down";
    // The old scene must still be able to run a frame after the refusal.
    session.frame(1.0 / 60.0);
  }
  tw::testing_support::writeBytes(scene, good);
  EXPECT_TRUE(session.reloadScene());
  // Only presence is checked, since a successful reload may replace the object crate points to.
  EXPECT_NE(rt.find("Crate"), nullptr);
  EXPECT_TRUE(logged(rt, "reloaded runner"));
}

}  // namespace
}  // namespace app
