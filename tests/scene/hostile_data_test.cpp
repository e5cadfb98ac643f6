// Bad data of every kind a careless designer or a hostile player can hand the loaders: each is refused
// with an error naming the file, the object and the field, never a crash or an abort. One small scene a
// fault, built from text here so the case and its message sit side by side.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "game_support/game_runtime.h"
#include "memory_peak.h"
#include "platform/input/input_script.h"
#include "platform/present/rendering.h"
#include "platform/scene/project_settings.h"
#include "platform/scene/scene_error.h"
#include "temp_folder.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using testing_support::writeBytes;

// Builds broken or extreme scenes, project settings and input scripts as text and loads them,
// mostly expecting an exception whose message points at the trouble. HostileData gives each test
// its own copy of the game fixtures to overwrite, and the small text helpers feed the table in
// badScenes. The main test writes each row to the same scene file and starts a new runtime for it,
// so the scene is read from that row's text. A few tests check the other side, that odd or huge
// but allowed input still loads and runs.
std::string nested(const std::string& open, const std::string& inner, const std::string& close, int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += inner;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

// The list is pasted between the brackets as it stands, with no escaping, so the caller supplies
// the commas and may pass text that is wrong on purpose. For example {"name": 7} becomes
// {"objects": [{"name": 7}]}.
std::string objects(const std::string& list) {
  return R"({"objects": [)" + list + "]}";
}

// One row of the table: the scene text is saved as scenes/bad.json and its load must fail. The
// message pieces are searched for one by one, so their order does not matter but each must be
// there. Giving resources also loosens the check on the file name, as the fault may then lie in
// one of those files.
struct BadScene {
  const char* fault;
  std::string scene;
  /// Pieces the message must hold besides the file's name.
  std::vector<std::string> message;
  /// Loadable objects the scene uses: name, text.
  std::vector<std::pair<std::string, std::string>> resources = {};
};

// Templates T0 to T4, each holding ten copies of the one before: a small file of a hundred thousand objects.
std::string copiesOfCopies() {
  // T0 has no children and ends the chain. With one object for T0, T1 comes to 1 + 10 = 11, T2 to
  // 111, T3 to 1,111 and T4 to 11,111, so the ten copies in the scene ask for 111,110. Two copies
  // of T4 already pass the limit of 20,000.
  std::string templates = R"({"name": "T0"})";
  for (int level = 1; level < 5; ++level) {
    std::string children;
    // The comma goes before each item but the first, since JSON allows none at the end of a list.
    for (int i = 0; i < 10; ++i)
      children += std::string(i ? ", " : "") + R"({"instance": {"template": "T)" + std::to_string(level - 1) +
                  R"("}})";
    templates += R"(, {"name": "T)" + std::to_string(level) + R"(", "children": [)" + children + "]}";
  }
  std::string copies;
  for (int i = 0; i < 10; ++i) copies += std::string(i ? ", " : "") + R"({"instance": {"template": "T4"}})";
  return R"({"templates": [)" + templates + R"(], "objects": [)" + copies + "]}";
}

std::vector<BadScene> badScenes() {
  // A sound component, placed ahead of the collider in one row so that the collider's size is the
  // only fault there.
  const std::string body = R"({"type": "RigidBody2D", "fields": {"linearDrag": 0}})";
  // The numbers are chosen for where they stop. 1e39 fits a double but not a float (about 3.4e38),
  // so it parses and the field has to refuse it, while 1e99999 is too big even for a double and
  // fails as JSON. -1e30 and 1e8 fit a float and are refused all the same, so those fields have
  // narrower ranges of their own.
  return {
      {"copies of copies, ten of each five deep",
       copiesOfCopies(),
       {"a copy of \"T4\": one load may make at most 20000 objects"}},
      {"clip name leading outside",
       objects(
           R"({"name": "a", "components": [{"type": "AudioSource", "fields": {"clip": "../../../etc/x"}}]})"),
       {"a: component AudioSource: field \"clip\": not a clip name: \"../../../etc/x\""}},
      {"sprite name leading outside",
       objects(R"({"name": "a", "components": [{"type": "SpriteRenderer", "fields": {"sprite": "../x"}}]})"),
       {"a: component SpriteRenderer: field \"sprite\": not a sprite name: \"../x\""}},
      {"loadable object name holding a NUL",
       objects(R"({"name": "a", "instance": {"resource": "get\u0000hp"}})"),
       {"not a loadable object name", "a name holding a NUL character"}},
      {"loadable object name of 5,000 characters",
       objects(R"({"name": "a", "instance": {"resource": ")" + std::string(5000, 'r') + R"("}})"),
       {"not a loadable object name", "longer than"}},
      {"map from outside the maps folder",
       R"({"map": "../scenes/bad.json", "objects": []})",
       {"map: map file \"../scenes/bad.json\": not allowed: it leads outside the assets folder"}},
      {"name given as a number", objects(R"({"name": 7})"), {"?: name: expected a string, found 7"}},
      {"position beyond a float",
       objects(R"({"name": "a", "position": [1e39, 0]})"),
       {"a: position: number out of range: 1e+39"}},
      {"huge rotation", objects(R"({"name": "a", "rotation": 1e39})"), {"a: rotation: number out of range"}},
      {"huge scale", objects(R"({"name": "a", "scale": [1, 1e39]})"), {"a: scale: number out of range"}},
      {"huge drag",
       objects(R"({"name": "a", "components": [{"type": "RigidBody2D", "fields": {"linearDrag": -1e30}}]})"),
       {"a: component RigidBody2D: field \"linearDrag\": number out of range"}},
      {"huge collider size",
       objects(R"({"name": "a", "components": [)" + body +
               R"(, {"type": "BoxCollider2D", "fields": {"size": [1e39, 1]}}]})"),
       {"a: component BoxCollider2D: field \"size\": number out of range"}},
      {"far collider offset",
       objects(R"({"name": "a", "components": [{"type": "BoxCollider2D", "fields": {"offset": [1e8, 0]}}]})"),
       {"field \"offset\": number out of range"}},
      {"integer beyond 32 bits",
       objects(R"({"name": "g", "components": [{"type": "gamemanager", "fields": {"hp": 99999999999}}]})"),
       {"g: component gamemanager: field \"hp\": integer out of range"}},
      {"layer number beyond an int",
       objects(R"({"name": "a", "layer": 99999999999})"),
       {"a: layer: layer number out of range"}},
      {"number beyond a double",
       objects(R"({"name": "a", "rotation": 1e99999})"),
       {"not valid JSON", "number overflow"}},
      {"children nested 300 deep",
       objects(nested(R"({"name": "n", "children": [)", "", "]}", 300)),
       {"nest deeper than 256 levels"}},
      {"field value nested 300 deep",
       objects(R"({"name": "a", "components": [{"type": "gamemanager", "fields": {"hp": )" +
               nested("[", "", "]", 300) + "}}]}"),
       {"nest deeper than 256 levels"}},
      {"template given as a number",
       objects(R"({"instance": {"template": 5}})"),
       {"(instance): instance: expected {\"resource\": name} or {\"template\": name}, found "
        "{\"template\":5}"}},
      {"templates not a list", R"({"objects": [], "templates": 3})", {"templates: expected a list"}},
      {"override not an object",
       objects(R"({"name": "a", "instance": {"resource": "gethp"}, "overrides": [5]})"),
       {"a: overrides: expected"}},
      {"override path a number",
       objects(R"({"name": "a", "instance": {"resource": "gethp"}, "overrides": [{"path": 3}]})"),
       {"a: overrides: path: wrong type: 3"}},
      {"override enabled a string",
       objects(
           R"({"name": "a", "instance": {"resource": "gethp"}, "overrides": [{"type": "UiRect", "enabled": "x"}]})"),
       {"a: overrides: enabled: wrong type"}},
      {"a loadable object that holds itself",
       objects(R"({"instance": {"resource": "loop"}})"),
       {"loop.json", "contains itself: loop -> loop"},
       {{"loop", R"({"name": "loop", "children": [{"instance": {"resource": "loop"}}]})"}}},
      {"two loadable objects that hold each other",
       objects(R"({"instance": {"resource": "ping"}})"),
       {"contains itself: ping -> pong -> ping"},
       {{"ping", R"({"name": "ping", "children": [{"instance": {"resource": "pong"}}]})"},
        {"pong", R"({"name": "pong", "children": [{"instance": {"resource": "ping"}}]})"}}},
  };
}

class HostileData : public ::testing::Test {
 protected:
  // The copy needs the path in assets, which is ready because member initializers run before
  // SetUp.
  void SetUp() override { fs::copy(TW_FIXTURES_DIR "/game", assets, fs::copy_options::recursive); }
  // Used both to write a scene and to search for its path in the error, so the two spellings
  // agree.
  std::string scenePath(const std::string& name) const {
    return (assets / "scenes" / (name + ".json")).string();
  }

  fs::path assets = testing_support::freshTestFolder() / "assets";
};

TEST_F(HostileData, EveryBadSceneIsRefusedWithItsFileObjectAndField) {
  for (const BadScene& c : badScenes()) {
    SCOPED_TRACE(c.fault);
    // These files stay for the rows that follow; that does no harm while no other row uses the
    // same names.
    for (const auto& [name, text] : c.resources) writeBytes(assets / "resources" / (name + ".json"), text);
    writeBytes(scenePath("bad"), c.scene);
    auto rt = game::test::makeGameRuntime(assets.string());
    // A refusal costs next to nothing, however much the file asked for (generous bounds: not a benchmark).
    struct Bounds {
      std::chrono::steady_clock::time_point begin = std::chrono::steady_clock::now();
      // Taking off the peak at the start leaves only the growth during this case, so memory used
      // by earlier rows does not count against it.
      size_t memory = testing_support::peakMemoryBytes();
      // The checks sit in a destructor so they run however the block is left. As bounds is
      // declared after rt it is destroyed first, which keeps both the start and the teardown of
      // the runtime out of the measured time.
      ~Bounds() {
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(1));
        EXPECT_LT(testing_support::peakMemoryBytes() - memory, size_t{256} << 20);
      }
    } bounds;
    try {
      rt->loadSceneNow("bad");
      // Reached only when the load returned. An exception of another type passes the catch below
      // and fails the test too, so the type is checked along with the text.
      ADD_FAILURE() << "loaded";
    } catch (const SceneError& e) {
      const std::string message = e.what();
      // With resources the message may name one of their files instead of the scene, so only the
      // assets folder is required here; a row that cares about the file lists it among its pieces,
      // as "loop.json" does.
      EXPECT_NE(message.find(c.resources.empty() ? scenePath("bad") : assets.string()), std::string::npos)
          << message;
      for (const std::string& piece : c.message) EXPECT_NE(message.find(piece), std::string::npos) << message;
    }
  }
}

TEST_F(HostileData, SpritesAndViewsAsLargeAsTheRangeAllowsRunLikeSmallOnes) {
  // Sizes inside the allowed range once filled the visibility index with a quarter million columns.
  writeBytes(scenePath("huge"), objects(R"(
      {"name": "Main Camera", "components": [{"type": "Camera", "fields": {"orthographicSize": 1e6}}]},
      {"name": "Wide", "components": [{"type": "SpriteRenderer", "fields": {"sprite": "ground", "size": [1e6, 1]}}]},
      {"name": "Scaled", "scale": [1e6, 1e6], "children": [{"name": "Far", "position": [1e6, 1e6],
       "components": [{"type": "SpriteRenderer", "fields": {"sprite": "ground", "size": [1e6, 1e6]}}]}]})"));
  auto rt = game::test::makeGameRuntime(assets.string());
  const auto begin = std::chrono::steady_clock::now();
  const size_t memory = testing_support::peakMemoryBytes();
  rt->loadSceneNow("huge");
  // Two seconds of game time, which together with the load must fit in one second of real time.
  // Ticking matters because visibility is worked out there, not just at loading.
  for (int frame = 0; frame < 120; ++frame) rt->tick(1.0 / 60.0);
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(1));
  EXPECT_LT(testing_support::peakMemoryBytes() - memory, size_t{256} << 20);
  // Being fast is not enough: the sprite must still be found. It reaches 500,000 units to each
  // side of its centre, and the camera sees 1,000,000 up and down.
  EXPECT_TRUE(rt->find("Wide")->getComponent<SpriteRenderer>()->isVisible());
}

TEST_F(HostileData, AnObjectWithoutANameIsAPlainGameObject) {
  // The first object has neither a name nor an instance and falls back to "GameObject"; the second
  // has no name of its own either, but takes "gethp" from what it loads.
  writeBytes(scenePath("unnamed"), objects(R"({"position": [1, 2]}, {"instance": {"resource": "gethp"}})"));
  auto rt = game::test::makeGameRuntime(assets.string());
  rt->loadSceneNow("unnamed");
  EXPECT_NE(rt->find("GameObject"), nullptr);
  EXPECT_NE(rt->find("gethp"), nullptr);
}

TEST_F(HostileData, AFileTooLargeIsRefusedBeforeItIsRead) {
  // A file of '[' needs gigabytes to parse; the size and depth limits refuse it at once.
  writeBytes(scenePath("huge"), std::string((16u << 20) + 1, '['));
  // At 1 MiB this is well below the size refused above, so its depth has to stop it: 1,048,576
  // open brackets against a limit of 256 levels.
  writeBytes(scenePath("deep"), std::string(1u << 20, '['));
  auto rt = game::test::makeGameRuntime(assets.string());
  EXPECT_THROW(
      try { rt->loadSceneNow("huge"); } catch (const SceneError& e) {
        EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
        // Thrown on after the text is checked, because EXPECT_THROW has to see the exception
        // itself.
        throw;
      },
      SceneError);
  EXPECT_THROW(rt->loadSceneNow("deep"), SceneError);
}

TEST_F(HostileData, BadProjectSettingsAreRefusedNamingTheKey) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Each message is a fragment to find, not the whole text. 2000000000 fits a 32-bit int, so that
  // row tests the range of the setting and not overflow, and 1e-7 is a positive step that is
  // merely too small.
  const Case cases[] = {
      {R"({"layers": {"99999999999": "x"}})",
       "layers: \"99999999999\": expected a layer number from 0 to 31"},
      {R"({"layers": {"-1": "x"}})", "expected a layer number"},
      {R"({"fixedStep": 1e-7})", "fixedStep: expected a number from 0.001 to 1.0"},
      {R"({"fixedStep": 1e99999})", "not valid JSON"},
      {R"({"maxStepsPerFrame": 2000000000})", "maxStepsPerFrame: expected a whole number from 1 to 100"},
      {R"({"gravity": [0, 1e39]})", "gravity: number out of range"},
      {R"({"hostRewardDelay": -1})", "hostRewardDelay"},
      {R"({"ignoreCollisions": [[99999999999, 0]]})", "ignoreCollisions: not a defined layer"},
      {R"([1, 2])", "expected an object of settings"},
  };
  const fs::path file = assets / "project.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each row replaces the whole file, so no setting is carried over from the row before.
    writeBytes(file, c.text);
    try {
      ProjectSettings::load(file.string());
      ADD_FAILURE() << "accepted";
    } catch (const SceneError& e) {
      // The path is checked apart from the row's own message, so every refusal has to name the
      // file as well as the fault.
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST_F(HostileData, AxisValuesOutsideMinusOneToOneAreRefusedWithTheirLine) {
  // NaN is false in every comparison, so a test for "below -1 or above 1" would let it through.
  // 1e38 still fits a float and 1e39 does not, and -1.0001 lies just past the edge.
  for (const char* value : {"nan", "-nan", "inf", "1e38", "1e39", "1.5", "-1.0001"}) {
    SCOPED_TRACE(value);
    const std::string script = "# a comment\n3 axis Horizontal " + std::string(value) + "\n";
    try {
      InputScript::parse(script, "run.txt");
      ADD_FAILURE() << "accepted";
    } catch (const InputScriptError& e) {
      EXPECT_NE(std::string(e.what()).find("run.txt:2: expected an axis value from -1 to 1"),
                std::string::npos)
          << e.what();
    }
  }
  // Both ends belong to the range: exactly -1 and exactly 1 are accepted, giving one event each.
  EXPECT_EQ(InputScript::parse("1 axis Horizontal -1\n2 axis Vertical 1\n", "ok.txt").events().size(), 2u);
}

TEST_F(HostileData, AnInputScriptThatIsAFolderIsRefused) {
  try {
    // On Linux a file stream can open a folder and fails only when it reads, so a check that the
    // file opened would not be enough to give this message.
    InputScript::load(assets.string());
    ADD_FAILURE() << "accepted";
  } catch (const InputScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("is a folder"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace tw
