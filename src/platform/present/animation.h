#pragma once
// Sprite animation: which frame of its sheet each animated sprite shows, decided once a frame by the
// runtime (an after-frame system) from the sheet's animation table, never by whoever draws it. So a
// run shows the same frames, and dumps the same state, whether or not any picture is drawn.
//
// A sheet NAME may have a table beside it, assets/sprites/NAME.anim.json: poses tried in order, the
// first whose conditions hold is shown.
//
//   {"poses": [
//     {"frame": "dead",   "trigger": "respawn"},            // a one-shot trigger starts it, and it stays
//     {"frame": "climb",  "when": "isClimbing"},            // a bool parameter is true
//     {"frame": "idle",   "below": {"absSpeed": 0.05}},     // a float parameter is under a value
//     {"frames": ["walk1", "walk2", "walk3"],               // a cycle at `rate` frames a second,
//      "rate": 4.0, "rateBy": "absSpeed"},                  //   plus the value of a float parameter
//     {"frame": "0", "controller": ""}                      // the animator names no controller
//   ]}
//
// Every trigger a table names is consumed each frame: the pose it started stays, because the
// animator remembers the last trigger consumed. A sheet without a table shows its first frame, and
// its animators' triggers stay set for whoever reads them.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tw {

class Animator;
class Runtime;
class SpriteRenderer;
struct Sprite;

/// Where the parameters a pose tests are kept in one animator (null: never set there).
struct PoseSlots {
  const bool* trigger = nullptr;
  const bool* when = nullptr;
  const float* below = nullptr;
  const float* rateBy = nullptr;
};

struct AnimationPose {
  /// The frames shown, cycled at `rate` (+ the float `rateBy`) frames a second; one frame holds.
  std::vector<std::string> frames;
  double rate = 0.0;
  std::string rateBy;
  /// Conditions; an empty one always holds.
  std::string trigger;
  std::string when;
  std::string belowParameter;
  float belowValue = 0.0f;
  std::optional<std::string> controller;

  /// This pose's parameters in `animator`; they stay put until the animator's `namesAdded` changes.
  PoseSlots slotsIn(const Animator& animator) const;
  bool holds(const Animator& animator, const PoseSlots& slots) const;
  const std::string& frameAt(const Animator& animator, const PoseSlots& slots) const;
};

struct AnimationTable {
  std::vector<AnimationPose> poses;
  /// Every trigger the poses name, consumed each frame.
  std::vector<std::string> triggers;

  /// Parses a table; throws SceneError naming `origin` and the bad field.
  static AnimationTable parse(const std::string& text, const std::string& origin);
  /// The frame to show, or "" for the sheet's first.
  const std::string& frameFor(const Animator& animator) const;
  /// The same, with each pose's parameters already found in the animator (one PoseSlots a pose).
  const std::string& frameFor(const Animator& animator, const PoseSlots* slots) const;
};

/// Advances every animator and sets the frame of every active sprite renderer with an animator.
/// Tables are read from `assetsDir`/sprites on first use and kept for the run.
class AnimationSystem {
 public:
  explicit AnimationSystem(std::string assetsDir);
  void update(Runtime& runtime);
  /// The table of a sheet, or null when it has none.
  const AnimationTable* table(const std::string& sheet);

 private:
  // An active renderer and the animator it follows, with the table of the sprite it showed last and
  // where the table's parameters are kept in the animator (found again when the animator gains one).
  struct Pair {
    Animator* animator = nullptr;
    SpriteRenderer* renderer = nullptr;
    const Sprite* sprite = nullptr;
    const AnimationTable* table = nullptr;
    bool found = false;
    uint32_t foundAt = 0;  // the animator's namesAdded() when they were found
    std::vector<PoseSlots> poses;
    std::vector<bool*> triggers;
  };
  void pairAnimatorsWithRenderers(Runtime& runtime);
  static void findSlots(Pair& pair);

  std::string spritesDir_;
  std::map<std::string, std::unique_ptr<AnimationTable>> tables_;  // null: the sheet has none
  std::vector<Pair> pairs_;  // the first pairCount_ are in use; the rest keep their memory
  size_t pairCount_ = 0;
  uint64_t pairedAt_ = 0;  // the runnable epoch the pairs were made at
  size_t pairedAnimators_ = 0;
};

}  // namespace tw
