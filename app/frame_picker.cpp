/*
 * Names the picture each active sprite shows, from the state of the animator on the same object.
 * pickFrames clears the one-shot triggers first, then chooses by sprite name; the helpers take
 * poses from the last trigger and the parameters, and cycles from the play time. Sprites of other
 * names keep the frame they had.
 */
#include "frame_picker.h"

#include <cmath>

#include "platform/present/animator.h"
#include "platform/present/rendering.h"

namespace app {
namespace {

// The character: pose by the movement parameters, three walk frames cycling with speed.
std::string characterFrame(const tw::Animator& a) {
  // The first match wins, so a character both crouching and falling shows "crouch".
  if (a.lastTrigger() == "respawn" || a.triggerSet("respawn")) return "dead";
  if (a.getBool("isClimbing")) return "climb";
  if (a.getBool("isCrouching")) return "crouch";
  if (a.getBool("isJumping")) return "jump";
  if (a.getBool("isFalling")) return "fall";
  const float speed = a.getFloat("absSpeed");
  if (speed < 0.05f) return "idle";
  static const char* walk[] = {"walk1", "walk2", "walk3"};
  const double rate = 4.0 + speed;  // frames a second grow with speed
  // At speed 2 the rate is 6: after 1.5 seconds, 9 % 3 is 0 and gives "walk1".
  return walk[static_cast<int>(std::floor(a.playTime() * rate)) % 3];
}

std::string walkerFrame(const tw::Animator& a) {
  if (a.lastTrigger() == "stomping" || a.triggerSet("stomping")) return "flat";
  return static_cast<int>(a.playTime() * 4.0) % 2 ? "walk2" : "walk1";
}

std::string cycle(const tw::Animator& a, int frames, double rate) {
  // For a coin at 1.5 seconds, 1.5 * 6 is 9, and 9 % 4 names frame "1".
  return std::to_string(static_cast<int>(a.playTime() * rate) % frames);
}

}  // namespace

void pickFrames(tw::Runtime& rt) {
  for (tw::Component* c : rt.componentsOfType<tw::SpriteRenderer>()) {
    auto* r = static_cast<tw::SpriteRenderer*>(c);
    if (!r->alive() || !r->isActiveAndEnabled() || !r->sprite) continue;
    auto* a = r->gameObject().getComponent<tw::Animator>();
    if (!a) continue;
    // Triggers are one-shot: a pose they start stays (the last trigger is remembered by the animator).
    for (const char* t : {"respawn", "stomping", "flipping", "deactivated"}) a->consumeTrigger(t);
    const std::string& sprite = r->sprite->name;
    // The "question" sprite shows "used" while "deactivated" is its last trigger; otherwise it
    // cycles when "on" is set or the controller is empty, and rests on "0" if neither holds.
    if (sprite == "neko")
      r->frameName = characterFrame(*a);
    else if (sprite == "walker")
      r->frameName = walkerFrame(*a);
    else if (sprite == "question")
      r->frameName = a->lastTrigger() == "deactivated"           ? "used"
                     : a->getBool("on") || a->controller.empty() ? cycle(*a, 3, 3.0)
                                                                 : "0";
    else if (sprite == "coin")
      r->frameName = cycle(*a, 4, 6.0);
  }
}

}  // namespace app
