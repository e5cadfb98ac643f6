#pragma once
// A shipped section as a player meets it, for the benchmarks that measure the real game: the shipped
// scene (WORLD 01's first section may also be copied side by side into a longer map), the headless
// run's own front-end (clips with their lengths, the desktop stand-in host), and the section's
// play-through script fed frame by frame as the headless run feeds it. Beside it, the same bodies in a
// bare Box2D world.

#include <box2d/box2d.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game_registry.h"
#include "platform/core/builtins.h"
#include "platform/core/runtime.h"
#include "platform/input/input_script.h"
#include "platform/physics/physics2d.h"
#include "session.h"

namespace bench {

namespace fs = std::filesystem;

/// A frame's real time, as the headless run's (60 frames a second; physics steps 0.02 s, so on five
/// frames of six).
constexpr double kFrame = 1.0 / 60.0;
constexpr double kStep = 0.02;
/// WORLD 01's play-through: the offer is closed at frame 2, the cat runs and jumps across the
/// section until frame 428 and stands at its right end from then on.
inline const std::string kScript = std::string(TW_PROOFS_DIR) + "/world01_section1.txt";
constexpr uint64_t kRunFrom = 3, kRunTo = 428, kStandFrom = 600;

/// A section and how it is played: the first row of the play-through proofs' table for its scene.
struct SectionPlay {
  std::string scene;
  std::string script;  // full path
  uint64_t frames = 0;
};

/// Every row of the proofs' table, in its order ("scene | script | frames | end condition").
inline std::vector<SectionPlay> proofRows() {
  std::vector<SectionPlay> rows;
  std::ifstream in(std::string(TW_PROOFS_DIR) + "/sections.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> columns;
    for (size_t start = 0;;) {
      const size_t at = line.find(" | ", start);
      columns.push_back(line.substr(start, at == std::string::npos ? std::string::npos : at - start));
      if (at == std::string::npos) break;
      start = at + 3;
    }
    if (columns.size() < 3) continue;
    rows.push_back({columns[0], std::string(TW_PROOFS_DIR) + "/" + columns[1], std::stoull(columns[2])});
  }
  return rows;
}

/// The section of `scene`: the first proof row that starts there; none when it has no row.
inline std::optional<SectionPlay> sectionPlay(const std::string& scene) {
  for (const SectionPlay& row : proofRows())
    if (row.scene == scene) return row;
  return std::nullopt;
}

/// The lines of the script at `path` up to frame `last`, then every held control let go: the
/// section's play, ending where the section does.
inline std::string scriptUpTo(const std::string& path, uint64_t last) {
  std::ifstream in(path);
  std::string kept;
  for (std::string line; std::getline(in, line);) {
    const size_t digits = line.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string::npos) continue;  // comments and blank lines
    if (std::stoull(line.substr(0, digits)) <= last) kept += line + "\n";
  }
  const std::string after = std::to_string(last + 1);
  kept += after + " axis Horizontal 0\n";
  for (const char* button : {"Jump", "Dash", "Crouch", "Fire", "Submit"})
    kept += after + " release " + button + "\n";
  return kept;
}

/// The shipped scenes (assets/scenes/*.json), by name.
inline std::vector<std::string> shippedScenes() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(fs::path(TW_ASSETS_DIR) / "scenes"))
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

/// An assets folder like the shipped one whose WORLD 01 map holds `copies` copies of the first section
/// side by side: their tiles, scenery, blocks, enemies, pipes and kill planes; one checkpoint, the
/// flag pole and castle at the far end, the camera's right boundary moved there. One copy is the
/// shipped folder itself.
class LevelAssets {
 public:
  explicit LevelAssets(int copies) : copies_(copies) {
    if (copies_ <= 1) {
      dir_ = TW_ASSETS_DIR;
      return;
    }
    const fs::path shipped = TW_ASSETS_DIR;
    dir_ = fs::temp_directory_path() /
           ("tw-bench-copies-" + std::to_string(copies_) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "maps" / "world01");
    for (const auto& e : fs::directory_iterator(shipped))
      if (e.path().filename() != "maps") fs::create_directory_symlink(e.path(), dir_ / e.path().filename());
    for (const auto& e : fs::directory_iterator(shipped / "maps"))
      if (e.path().filename() != "world01")
        fs::create_directory_symlink(e.path(), dir_ / "maps" / e.path().filename());
    for (const auto& e : fs::directory_iterator(shipped / "maps" / "world01"))
      if (e.path().filename() != "section1.tmj")
        fs::create_symlink(e.path(), dir_ / "maps" / "world01" / e.path().filename());
    std::ifstream in(shipped / "maps" / "world01" / "section1.tmj");
    std::ofstream(dir_ / "maps" / "world01" / "section1.tmj") << copied(nlohmann::json::parse(in)).dump(1);
  }
  ~LevelAssets() {
    if (copies_ > 1) fs::remove_all(dir_);
  }
  LevelAssets(const LevelAssets&) = delete;
  LevelAssets& operator=(const LevelAssets&) = delete;

  std::string dir() const { return dir_.string(); }
  int copies() const { return copies_; }

 private:
  nlohmann::json copied(nlohmann::json map) const {
    const int width = map["width"].get<int>();
    const int height = map["height"].get<int>();
    const double shift = width * map["tilewidth"].get<double>();
    int nextId = map["nextobjectid"].get<int>();
    map["width"] = width * copies_;
    for (auto& layer : map["layers"]) {
      if (layer["type"] == "tilelayer") {
        nlohmann::json data = nlohmann::json::array();
        for (int row = 0; row < height; ++row)
          for (int c = 0; c < copies_; ++c)
            for (int col = 0; col < width; ++col) data.push_back(layer["data"][row * width + col]);
        layer["data"] = data;
        layer["width"] = width * copies_;
        continue;
      }
      const std::string name = layer["name"];
      nlohmann::json objects = nlohmann::json::array();
      for (const auto& o : layer["objects"]) {
        const std::string objectName = o["name"];
        const bool once = name == "Spawn Points" || name == "Camera Boundary" ||
                          (name == "Goals" && objectName != "Kill Plane");
        if (once) {
          nlohmann::json kept = o;
          // The end of the level moves to the last copy.
          if (objectName == "Right" || objectName == "Flag Pole" || objectName == "Castle")
            kept["x"] = o["x"].get<double>() + shift * (copies_ - 1);
          objects.push_back(kept);
          continue;
        }
        for (int c = 0; c < copies_; ++c) {
          nlohmann::json copy = o;
          if (c > 0) {
            copy["id"] = nextId++;
            copy["name"] = objectName + " " + std::to_string(c + 1);
            copy["x"] = o["x"].get<double>() + shift * c;
          }
          objects.push_back(copy);
        }
      }
      layer["objects"] = objects;
    }
    map["nextobjectid"] = nextId;
    return map;
  }

  int copies_;
  fs::path dir_;
};

/// The level playing: the runtime as the headless run sets it up, fed its script frame by frame.
struct PlayingLevel {
  std::unique_ptr<tw::Runtime> rt;
  std::unique_ptr<app::RunFrontEnd> frontEnd;
  tw::InputScript script;

  explicit PlayingLevel(const std::string& assetsDir, const std::string& scene = "WORLD 01",
                        tw::InputScript played = tw::InputScript::load(kScript))
      : script(std::move(played)) {
    rt = std::make_unique<tw::Runtime>(gameRegistry(), tw::RuntimeConfig{assetsDir},
                                       tw::makeMemoryPreferences());
    rt->random().reseed(1);
    rt->log().keepInMemory();
    rt->wallClock().setStart(1767261600);  // 2026-01-01 10:00
    tw::Runtime* raw = rt.get();
    frontEnd = std::make_unique<app::RunFrontEnd>(
        assetsDir, rt->log(), [raw] { return raw->time().realTime; }, app::RewardAnswer::Accept,
        rt->settings().hostRewardDelay);
    rt->setFrontEnd(frontEnd.get());
    tw::installSystems(*rt);
    rt->loadSceneNow(scene);
  }
  ~PlayingLevel() { rt.reset(); }

  uint64_t frameNumber() const { return rt->time().frame; }
  void frame() {
    const uint64_t next = rt->time().frame + 1;
    script.post(*rt, next);
    const double real = script.stepOf(next).value_or(kFrame);
    frontEnd->desktopHost().postDue(*rt, rt->time().realTime + real);
    rt->tick(real);
  }
  void runTo(uint64_t last) {
    while (rt->time().frame < last) frame();
  }
  /// Jumps in place: Jump held for 20 frames of every 40.
  void jumpingFrame() {
    const uint64_t next = rt->time().frame + 1;
    if (next % 40 == 0) rt->post(tw::InputEvent::press("Jump"));
    if (next % 40 == 20) rt->post(tw::InputEvent::release("Jump"));
    rt->tick(kFrame);
  }
  /// Where the cat is; 0 while the scene has none.
  double catX() const {
    const tw::GameObject* cat = rt->find("Neko");
    return cat ? cat->position().x : 0.0;
  }
};

inline b2BodyType bareType(tw::BodyType t) {
  return t == tw::BodyType::Dynamic     ? b2_dynamicBody
         : t == tw::BodyType::Kinematic ? b2_kinematicBody
                                        : b2_staticBody;
}

/// The bodies of a loaded level rebuilt in a bare world: one body per rigid body (with the colliders
/// on it and on its children), one static body per object with loose colliders.
struct BareLevel {
  b2World world{{0, -20}};

  explicit BareLevel(const tw::Runtime& rt, int settleSteps = 100) {
    world.SetGravity({rt.settings().gravity.x, rt.settings().gravity.y});
    rt.forEachObject([&](tw::GameObject& o) {
      if (!o.activeInHierarchy()) return;
      for (tw::Collider* c : o.getComponents<tw::Collider>()) {
        if (!c->isActiveAndEnabled()) continue;
        tw::RigidBody2D* rb = c->attachedBody();
        add(rb ? rb->gameObject() : o, rb, *c);
      }
    });
    for (int i = 0; i < settleSteps; ++i) step();
  }
  /// The game's movement code sets the player's velocity every step, which keeps it awake: so here.
  void step() {
    for (b2Body* b : dynamic_) b->SetAwake(true);
    world.Step(static_cast<float>(kStep), 8, 3);
  }
  size_t bodies() const { return bodies_.size(); }

 private:
  std::map<const tw::GameObject*, b2Body*> bodies_;
  std::vector<b2Body*> dynamic_;

  b2Body* bodyFor(tw::GameObject& o, tw::RigidBody2D* rb) {
    if (auto it = bodies_.find(&o); it != bodies_.end()) return it->second;
    b2BodyDef def;
    def.type = rb ? bareType(rb->bodyType) : b2_staticBody;
    def.position = {o.position().x, o.position().y};
    def.fixedRotation = rb && rb->freezeRotation;
    def.gravityScale = rb ? rb->gravityScale : 1.0f;
    b2Body* body = world.CreateBody(&def);
    if (def.type == b2_dynamicBody) dynamic_.push_back(body);
    return bodies_[&o] = body;
  }

  void add(tw::GameObject& bodyObject, tw::RigidBody2D* rb, const tw::Collider& c) {
    b2Body* body = bodyFor(bodyObject, rb);
    const tw::Vec3 scale = c.gameObject().worldPose().scale;
    const tw::Vec2 at = c.gameObject().position().xy() - bodyObject.position().xy() +
                        tw::Vec2{c.offset.x * scale.x, c.offset.y * scale.y};
    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef fd;
    if (auto* b = dynamic_cast<const tw::BoxCollider2D*>(&c)) {
      box.SetAsBox(std::max(0.005f, std::fabs(b->size.x * scale.x) * 0.5f),
                   std::max(0.005f, std::fabs(b->size.y * scale.y) * 0.5f), {at.x, at.y}, 0.0f);
      fd.shape = &box;
    } else if (auto* r = dynamic_cast<const tw::CircleCollider2D*>(&c)) {
      circle.m_p = {at.x, at.y};
      circle.m_radius = std::max(0.005f, r->radius * std::max(std::fabs(scale.x), std::fabs(scale.y)));
      fd.shape = &circle;
    } else {
      return;
    }
    fd.density = c.isTrigger ? 0.0f : 1.0f;
    fd.friction = c.friction;
    fd.isSensor = c.isTrigger;
    body->CreateFixture(&fd);
  }
};

}  // namespace bench
