#pragma once
// The pipes that take the player somewhere else.
//
// - WarpPipe: crouch on its mouth and the mouth sinks with the player; at the bottom the level loads
//   the pipe's scene (a side room, or back from one).
// - RocketPipe: entered like a warp pipe, but once the mouth has sunk the whole pipe shakes for 1.5 s of
//   real time and then flies upwards with the player crouched on it. It never lands by itself.
// - PushbackPipe: a side pipe; its zone makes the player walk in, its inside throws the player back.
//
// Rules of use:
// - A warp or rocket pipe's component sits on the mouth (the part that sinks), whose children "Start
//   Catch" and "End Catch" span the mouth just above its top; the mouth's parent holds the marker
//   "Platform Stop" where the descent ends. The rocket's parent carries the RigidBody2D that flies.
// - The player's controller shows the on-screen crouch button only through these pipes: keep it at
//   scale (0, 0, 0) in the scene.
// - Forces and the descent run per physics step, so they stand still while the game is paused; the
//   rocket's waiting runs on real time and does not.

#include <cstdint>
#include <string>

#include "platform/core/game.h"
#include "platform/physics/physics2d.h"
#include "platform/present/audio_source.h"

namespace game {

class PlayerMovement;
class WorldManager;

/// The entry shared by the warp and rocket pipes: standing across the mouth shows the crouch button,
/// crouching there starts the descent.
class CrouchPipe : public tw::Component {
 public:
  tw::Ref<tw::GameObject> startCatch;
  tw::Ref<tw::GameObject> endCatch;
  tw::Ref<PlayerMovement> playerMovement;
  /// The player touches the mouth.
  bool isPlayer = false;
  /// The parent's child "Platform Stop": the lowest point of the descent.
  tw::Ref<tw::GameObject> stop;
  /// The mouth is sinking.
  bool isMoving = false;
  /// The player has entered; never cleared.
  bool entered = false;
  /// Descent per physics step, world units.
  float platformVelocityY = -0.05f;
  /// Plays the entering sound.
  tw::Ref<tw::AudioSource> audioSource;
  const tw::AudioClip* pipeDownClip = nullptr;

  void onCreate() override;
  void onFrame() override;
  void onContactBegin(const tw::Contact& contact) override;
  void onContactPersist(const tw::Contact& contact) override;
  void onContactEnd(const tw::Contact& contact) override;

 protected:
  template <class C>
  static void describeEntry(tw::TypeBuilder<C>& t);
  /// One step of the descent; false once the mouth is at or below the stop (it then stays put).
  bool sinkOneStep();

 private:
  bool playerOnMouth() const;
  void showCrouchButton(bool shown);
};

// The entry's state, shared by every crouch pipe (warp, rocket and the finish pipe).
template <class C>
void CrouchPipe::describeEntry(tw::TypeBuilder<C>& t) {
  t.state("startCatch", &CrouchPipe::startCatch);
  t.state("endCatch", &CrouchPipe::endCatch);
  t.state("playerMovement", &CrouchPipe::playerMovement);
  t.state("isPlayer", &CrouchPipe::isPlayer);
  t.state("stop", &CrouchPipe::stop);
  t.state("isMoving", &CrouchPipe::isMoving);
  t.field("entered", &CrouchPipe::entered);
  t.field("platformVelocityY", &CrouchPipe::platformVelocityY);
  t.field("audioSource", &CrouchPipe::audioSource);
  t.field("pipeDownClip", &CrouchPipe::pipeDownClip);
}

class WarpPipe : public CrouchPipe {
 public:
  tw::Ref<WorldManager> t_WorldManager;
  /// The scene the pipe leads to.
  std::string nextScene;
  /// Where the player comes out in `nextScene`: a spawn point index there, or -1 for the spawn the
  /// run already holds for that scene (its checkpoint). A room's exit pipe names the point next to
  /// the pipe it came down; a checkpoint further on is never moved back.
  int32_t exitSpawnPoint = -1;

  static void describe(tw::TypeBuilder<WarpPipe>& t);
  void onCreate() override;
  void onStep() override;

 private:
  void leave();
};

class RocketPipe : public CrouchPipe {
 public:
  /// The parent's body: static until the mouth has sunk, then dynamic.
  tw::Ref<tw::RigidBody2D> parentBody;
  /// Sign of the next sideways shove.
  float direction = 1.0f;
  bool isReadyFlying = false;
  bool isFlying = false;

  static void describe(tw::TypeBuilder<RocketPipe>& t);
  void onCreate() override;
  void onStep() override;

 private:
  tw::Sequence ReadyFlying();
};

class PushbackPipe : public tw::Component {
 public:
  /// The throw back out, units/s.
  float pushbackVelocityX = -28.0f;
  float pushbackVelocityY = 10.0f;
  /// The player has walked into the zone.
  bool reachedPushback = false;
  tw::Ref<tw::AudioSource> audioSource;
  const tw::AudioClip* pipeSideClip = nullptr;

  static void describe(tw::TypeBuilder<PushbackPipe>& t);
  void onTriggerEnter(const tw::TriggerContact& contact) override;
  void onContactBegin(const tw::Contact& contact) override;
};

}  // namespace game
