#include "phone_events.h"

#include "audio/sound_output.h"

namespace app {
namespace {

bool inLevel(tw::Runtime& rt) {
  tw::GameObject* pause = rt.find("Pause Button");
  return pause && pause->activeInHierarchy();
}

}  // namespace

bool PhoneEvents::handle(const SDL_Event& e, tw::audio::SoundOutput* sound) {
  switch (e.type) {
    case SDL_APP_WILLENTERBACKGROUND:
      leave(sound);
      return true;
    case SDL_APP_DIDENTERFOREGROUND:
      comeBack(sound);
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        leave(sound);
        return true;
      }
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED) {
        comeBack(sound);
        return true;
      }
      return false;
    case SDL_KEYDOWN:
      if (e.key.repeat || (e.key.keysym.sym != SDLK_AC_BACK && e.key.keysym.sym != SDLK_ESCAPE)) return false;
      backKey();
      return true;
    case SDL_KEYUP:
      return e.key.keysym.sym == SDLK_AC_BACK || e.key.keysym.sym == SDLK_ESCAPE;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      finger(e.tfinger, e.type);
      return true;
    default:
      return false;
  }
}

// A level still running: its time goes on (not paused, nor stopped by a death or an offer).
bool PhoneEvents::inPlay() const {
  return inLevel(rt_) && rt_.timeScale() > 0.0f;
}

void PhoneEvents::leave(tw::audio::SoundOutput* sound) {
  // Losing focus and going to the background come one after the other: the first one counts.
  if (away_) return;
  away_ = true;
  // Fingers and keys held when the app went away are let go.
  rt_.post(tw::InputEvent::reset());
  if (inPlay()) rt_.post(tw::InputEvent::click("Pause Button", "app left"));
  if (sound) sound->pauseAll();
}

void PhoneEvents::comeBack(tw::audio::SoundOutput* sound) {
  if (!away_) return;
  away_ = false;
  // The game stays paused until the player resumes it; what its pause keeps silent stays silent.
  if (sound) sound->resumeAll();
}

void PhoneEvents::backKey() {
  if (inLevel(rt_)) {
    // Opens the pause panel, and from the panel closes it again.
    rt_.post(tw::InputEvent::click("Pause Button", "back key"));
  } else if (rt_.activeScene() == "Main Menu") {
    rt_.post(tw::InputEvent::host("QuitGame"));
  }
}

void PhoneEvents::finger(const SDL_TouchFingerEvent& f, uint32_t type) {
  using Action = tw::InputEvent::PointerAction;
  const long id = static_cast<long>(f.fingerId);
  if (type == SDL_FINGERUP) {
    rt_.post(tw::InputEvent::pointerEvent(Action::Up, id));
    return;
  }
  const tw::Vec2 size = outputSize_();
  const tw::Vec2 p = toCanvas_(f.x * size.x, f.y * size.y);
  rt_.post(tw::InputEvent::pointerEvent(type == SDL_FINGERDOWN ? Action::Down : Action::Move, id, p.x, p.y));
}

}  // namespace app
