#pragma once
// The seam between the game and the machine it runs on. Everything a front-end (the desktop window,
// a headless run, a test) provides is declared here, and the game reaches it only through the runtime:
//
//   host          the app hosting the game: static calls out, callbacks back in (HostBridge)
//   audio output  makes audio sources audible (AudioOutput); none in headless runs
//   app services  opening a link with the system's handler (FrontEnd::openLink), sharing a text
//                 (FrontEnd::share); quitting is the runtime's own (AppServices)
//   preferences   the saved key-value store, handed to the Runtime when it is made (Preferences)
//   wall clock    the local date and time, started by the front-end, advanced by real time (WallClock)
//   clip loading  turns a sound name into a clip with its exact length (FrontEnd::loadClip)
//   presenting    draws a finished frame (FrontEnd::present), once per tick, after visibility
//
// Outside events (keys, pads, touches, on-screen controls, script lines, host callbacks) do not come
// through here: every front-end posts them to the runtime's input queue (Runtime::post), which hands
// them to the frame they belong to and records them when a session is recorded.
//
// @warning A front-end never calls game code itself, and never writes input registries directly:
// whatever it wants the game to see is posted, so it runs inside a frame with that frame's number.

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/assets.h"
#include "platform/services/preferences.h"
#include "platform/services/wall_clock.h"

namespace tw {

class AudioSource;
class Runtime;

/// The bridge to the app that hosts the game. The game calls the host by static method name with
/// string arguments. The host answers later by posting a host event (InputEvent::host: an operation
/// of the receiver's components and its argument) to the runtime's queue, like any outside event.
class HostBridge {
 public:
  virtual ~HostBridge() = default;
  /// A static call into the host by method name. Never blocks.
  virtual void call(const std::string& method, const std::vector<std::string>& args) = 0;
};

/// Makes audio sources audible. The sources keep their own state, so a run without an output
/// behaves exactly like one with it.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void play(const AudioSource& source, const AudioClip& clip, float volume, bool loop) = 0;
  virtual void playOneShot(const AudioSource& source, const AudioClip& clip, float volume) = 0;
  virtual void pause(const AudioSource& source) = 0;
  virtual void resume(const AudioSource& source) = 0;
  virtual void stop(const AudioSource& source) = 0;
  virtual void setVolume(const AudioSource& source, float volume) = 0;
};

/// What a front-end implements. Every member has a do-nothing default: a bare runtime (tests, tools)
/// runs without any front-end at all.
class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  /// The hosting app, or null when there is none (calls are then dropped by the game's bridge).
  virtual HostBridge* host() { return nullptr; }
  /// The sound device, or null (headless).
  virtual AudioOutput* audio() { return nullptr; }
  /// Opens a web link with the system's handler; false when it was not opened. Only http and https
  /// links reach it (AppServices::openLink checks).
  virtual bool openLink(const std::string& url) {
    (void)url;
    return false;
  }
  /// Hands a text to the system's share facility; false when there is none (the desktop has none:
  /// AppServices::share logs the text).
  virtual bool share(const std::string& text) {
    (void)text;
    return false;
  }
  /// The clip of that name with its exact length, or null for a silent clip of length 0.
  /// Throws SceneError when a clip exists but cannot be read.
  virtual std::unique_ptr<AudioClip> loadClip(const std::string& name) {
    (void)name;
    return nullptr;
  }
  /// Draws the finished frame. Reads the scene only: whatever it does, the dump stays the same.
  virtual void present(Runtime& runtime) { (void)runtime; }
};

}  // namespace tw
