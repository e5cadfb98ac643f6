/*
 * Parses JSON pose lists into tables and, on each update, writes a frame name into every active
 * sprite renderer whose object has an animator and whose sprite has a table. update() advances the
 * animators, pairs them with renderers, looks up each sprite's table by sheet name, consumes the
 * table's triggers, then takes the first pose that holds. The pairs keep raw pointers to
 * components, tables and parameter values, so each kind has a key that is compared before use: the
 * runnable epoch with the animator count, the sprite pointer, and namesAdded(). A malformed table
 * throws SceneError out of update() when its sheet is first met.
 */
#include "platform/present/animation.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/core/runtime.h"
#include "platform/present/animator.h"
#include "platform/present/rendering.h"
#include "platform/scene/asset_paths.h"
#include "platform/scene/json_drop.h"
#include "platform/scene/json_reader.h"
#include "platform/scene/scene_error.h"
#include "platform/scene/scene_loader.h"

namespace tw {
namespace {

// A missing key and an explicit "" give the same result, which the pose conditions read as "not
// set".
std::string text(const Json& pose, const char* key, const std::string& where) {
  if (!pose.contains(key)) return "";
  if (!pose[key].is_string()) throw SceneError(where + ": \"" + key + "\" must be a string");
  return pose[key].get<std::string>();
}

AnimationPose parsePose(const Json& j, const std::string& where) {
  if (!j.is_object()) throw SceneError(where + ": a pose must be an object");
  AnimationPose pose;
  // Both keys may be present: "frame" goes first, so {"frame": "a", "frames": ["b", "c"]} cycles
  // a, b, c.
  if (j.contains("frame")) pose.frames.push_back(text(j, "frame", where));
  if (j.contains("frames")) {
    if (!j["frames"].is_array() || j["frames"].empty())
      throw SceneError(where + ": \"frames\" must be a list of frame names");
    for (const Json& f : j["frames"]) {
      if (!f.is_string()) throw SceneError(where + ": \"frames\" must be a list of frame names");
      pose.frames.push_back(f.get<std::string>());
    }
  }
  if (pose.frames.empty()) throw SceneError(where + ": needs \"frame\" or \"frames\"");
  if (j.contains("rate")) {
    if (!j["rate"].is_number() || j["rate"].get<double>() < 0.0)
      throw SceneError(where + ": \"rate\" must be a number of frames a second, 0 or more");
    pose.rate = j["rate"].get<double>();
  }
  pose.rateBy = text(j, "rateBy", where);
  pose.trigger = text(j, "trigger", where);
  pose.when = text(j, "when", where);
  if (j.contains("below")) {
    const Json& below = j["below"];
    // The size check comes before begin() is read, so an empty object is refused instead of
    // dereferenced.
    if (!below.is_object() || below.size() != 1 || !below.begin()->is_number())
      throw SceneError(where + ": \"below\" must be {\"PARAMETER\": NUMBER}");
    pose.belowParameter = below.begin().key();
    pose.belowValue = below.begin()->get<float>();
  }
  // Absence must stay distinct from "": without the key any controller matches, while "" matches
  // only an animator whose controller is empty.
  if (j.contains("controller")) pose.controller = text(j, "controller", where);
  // A misspelled condition would otherwise vanish and let the pose hold too often. A new field has
  // to be added to this list as well as read above.
  for (const auto& [key, value] : j.items())
    if (key != "frame" && key != "frames" && key != "rate" && key != "rateBy" && key != "trigger" &&
        key != "when" && key != "below" && key != "controller")
      throw SceneError(where + ": unknown field \"" + key + "\"");
  return pose;
}

}  // namespace

// A null slot means either that the pose names no such parameter or that the animator has none, so
// holds() and frameAt() test the name before the slot.
PoseSlots AnimationPose::slotsIn(const Animator& a) const {
  PoseSlots s;
  if (!trigger.empty()) s.trigger = a.triggerSlot(trigger);
  if (!when.empty()) s.when = a.boolSlot(when);
  if (!belowParameter.empty()) s.below = a.floatSlot(belowParameter);
  if (!rateBy.empty()) s.rateBy = a.floatSlot(rateBy);
  return s;
}

// All named conditions must hold together. A trigger counts while it is set or while it is the
// last one consumed. A bool never set is false and a float never set is 0, so below 0.05 holds on
// an animator without that float; a value equal to the limit does not.
bool AnimationPose::holds(const Animator& a, const PoseSlots& s) const {
  if (!trigger.empty() && a.lastTrigger() != trigger && !(s.trigger && *s.trigger)) return false;
  if (!when.empty() && !(s.when && *s.when)) return false;
  if (!belowParameter.empty() && !((s.below ? *s.below : 0.0f) < belowValue)) return false;
  if (controller && a.controller != *controller) return false;
  return true;
}

// The frame follows from play time and current speed alone, with no state kept between calls. With
// 3 frames, rate 4 and a rateBy value of 2, the speed is 6; at 1.75 s the step is floor(10.5) =
// 10, and 10 mod 3 shows frames[1].
const std::string& AnimationPose::frameAt(const Animator& a, const PoseSlots& s) const {
  if (frames.size() == 1) return frames[0];
  const double speed = rate + (rateBy.empty() ? 0.0 : static_cast<double>(s.rateBy ? *s.rateBy : 0.0f));
  const double step = std::floor(a.playTime() * speed);
  // A negative speed stays on the first frame. Taking fmod before the cast keeps a large step
  // within the range of size_t.
  const size_t index =
      step > 0.0 ? static_cast<size_t>(std::fmod(step, static_cast<double>(frames.size()))) : 0;
  return frames[index];
}

AnimationTable AnimationTable::parse(const std::string& source, const std::string& origin) {
  Json j;
  try {
    if (!readPlainJson(source, j)) j = Json::parse(source);
  } catch (const Json::parse_error& e) {
    throw SceneError(origin + ": not JSON: " + e.what());
  }
  if (!j.is_object() || !j.contains("poses") || !j["poses"].is_array())
    throw SceneError(origin + ": expected {\"poses\": [...]}");
  AnimationTable table;
  for (size_t i = 0; i < j["poses"].size(); ++i) {
    table.poses.push_back(parsePose(j["poses"][i], origin + ": poses[" + std::to_string(i) + "]"));
    // Triggers are kept once each, in order of first appearance; findSlots() fills Pair::triggers
    // by the same indexes.
    const std::string& trigger = table.poses.back().trigger;
    if (!trigger.empty() &&
        std::find(table.triggers.begin(), table.triggers.end(), trigger) == table.triggers.end())
      table.triggers.push_back(trigger);
  }
  dropJson(j);
  return table;
}

const std::string& AnimationTable::frameFor(const Animator& a) const {
  static const std::string first;
  for (const AnimationPose& pose : poses) {
    const PoseSlots slots = pose.slotsIn(a);
    if (pose.holds(a, slots)) return pose.frameAt(a, slots);
  }
  return first;
}

// `slots` must hold one entry per pose, in pose order, taken from this same animator since it last
// gained a name.
const std::string& AnimationTable::frameFor(const Animator& a, const PoseSlots* slots) const {
  static const std::string first;
  for (size_t i = 0; i < poses.size(); ++i)
    if (poses[i].holds(a, slots[i])) return poses[i].frameAt(a, slots[i]);
  return first;
}

AnimationSystem::AnimationSystem(std::string assetsDir)
    : spritesDir_((std::filesystem::path(assetsDir) / "sprites").string()) {}

// A sheet without a table is stored as null, so its file is looked for only once. The map owns
// tables through pointers, so those handed out stay valid as it grows. If parsing throws, nothing
// is stored and the next call reads the file again.
const AnimationTable* AnimationSystem::table(const std::string& sheet) {
  auto it = tables_.find(sheet);
  if (it != tables_.end()) return it->second.get();
  std::unique_ptr<AnimationTable> loaded;
  // Only a plain sheet name has a table, and only a regular file beside the sprites is one.
  const std::string file = (std::filesystem::path(spritesDir_) / (sheet + ".anim.json")).string();
  if (!plainNameFault(sheet))
    if (const std::optional<std::string> text = readRegularFile(file))
      loaded = std::make_unique<AnimationTable>(AnimationTable::parse(*text, file));
  return (tables_[sheet] = std::move(loaded)).get();
}

void AnimationSystem::pairAnimatorsWithRenderers(Runtime& rt) {
  const auto& animators = rt.componentsOfType<Animator>();
  pairedAt_ = rt.objects().runnableEpoch();
  pairedAnimators_ = animators.size();
  // Only the count is reset, so old entries are reused along with the memory of their vectors.
  pairCount_ = 0;
  const ComponentType* rendererType = rt.registry().find(typeid(SpriteRenderer));
  // A renderer follows the first animator of its object, enabled or not.
  for (Component* c : animators) {
    auto* a = static_cast<Animator*>(c);
    // With two animators and three renderers on one object this yields three pairs, not six.
    if (!a->alive() || a->gameObject().getComponent<Animator>() != a) continue;
    for (const auto& component : a->gameObject().components()) {
      if (&component->type() != rendererType) continue;
      auto* r = static_cast<SpriteRenderer*>(component.get());
      if (!r->alive() || !r->isActiveAndEnabled()) continue;
      if (pairCount_ == pairs_.size()) pairs_.emplace_back();
      Pair& p = pairs_[pairCount_++];
      p.animator = a;
      p.renderer = r;
      // A reused entry still holds another pair's sprite, table and slots; clearing these makes
      // update() look them up afresh.
      p.sprite = nullptr;
      p.table = nullptr;
      p.found = false;
    }
  }
}

// Needs p.table set. Both lists are rebuilt parallel to the table's, and foundAt records the state
// of the animator they are valid for.
void AnimationSystem::findSlots(Pair& p) {
  const AnimationTable& table = *p.table;
  p.poses.resize(table.poses.size());
  for (size_t i = 0; i < table.poses.size(); ++i) p.poses[i] = table.poses[i].slotsIn(*p.animator);
  p.triggers.resize(table.triggers.size());
  for (size_t i = 0; i < table.triggers.size(); ++i)
    p.triggers[i] = p.animator->triggerSlot(table.triggers[i]);
  p.found = true;
  p.foundAt = p.animator->namesAdded();
}

void AnimationSystem::update(Runtime& rt) {
  advanceAnimators(rt);
  // From the animators (a few) to their renderers, not from every renderer (most of a level is
  // unanimated tiles) to an animator it rarely has. The pairs hold while no component was added,
  // enabled, disabled or destroyed (the runnable epoch) and no animator was created.
  if (pairedAt_ != rt.objects().runnableEpoch() || pairedAnimators_ != rt.componentsOfType<Animator>().size())
    pairAnimatorsWithRenderers(rt);
  for (size_t i = 0; i < pairCount_; ++i) {
    Pair& p = pairs_[i];
    const Sprite* sprite = p.renderer->sprite;
    if (!sprite) continue;
    if (sprite != p.sprite) {  // the game may change a renderer's sprite at any time
      p.sprite = sprite;
      p.table = table(sprite->name);
      p.found = false;
    }
    // Without a table the renderer's frameName is left as it is and no trigger is consumed.
    if (!p.table) continue;
    if (!p.found || p.foundAt != p.animator->namesAdded()) findSlots(p);
    // One-shot triggers: consumed now, the pose they started stays (the animator keeps the last one).
    const std::vector<std::string>& triggers = p.table->triggers;
    // Consuming comes before the choice of frame, which then matches through lastTrigger(). If
    // several are set at once, the one latest in the table's trigger order is remembered. A second
    // renderer on the same animator still finds the pose this way, though the trigger is already
    // spent.
    for (size_t t = 0; t < triggers.size(); ++t) p.animator->consumeTriggerAt(p.triggers[t], triggers[t]);
    p.renderer->frameName = p.table->frameFor(*p.animator, p.poses.data());
  }
}

}  // namespace tw
