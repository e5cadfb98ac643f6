// WorldManager: pause and resume, the music setting and the level music.

#include "common/saved_keys.h"
#include "flow/world_manager.h"
#include "freeplay/ui_data.h"
#include "platform/core/game.h"

namespace game {
namespace {

// The only two valid settings, compared exactly as stored.
constexpr float kMusicOn = 0.35f;
constexpr float kMusicOff = 0.0f;

void showObject(const tw::Ref<tw::GameObject>& object, bool shown) {
  if (object) object->setActive(shown);
}

void showFace(const tw::Ref<tw::Button>& button, const tw::Sprite* face) {
  if (!button) return;
  if (tw::Image* image = button->image()) image->setSprite(face);
}

}  // namespace

// Both sequences wait this long in real time: a 0.4 s clip gives a wait of 0.1 s.
float WorldManager::pauseQuarter() const {
  return clipLength(pauseClip) / 4.0f;
}

void WorldManager::playClick() {
  if (pauseSoundSource) pauseSoundSource->playOneShot(pauseClip);
}

void WorldManager::PauseWorld() {
  // The advert is asked for on every press, also when the press changes nothing.
  if (UIData* bridge = hostBridge(runtime())) bridge->ShowAd("show");
  togglePause();
}

void WorldManager::ReplayWorld() {
  togglePause();
}

// Both entry points end here and gamePaused alone picks the direction, so PauseWorld also resumes
// a paused game. While isRespawning is set, a press changes nothing.
void WorldManager::togglePause() {
  if (isRespawning) return;
  if (gamePaused)
    startSequence(ReplayWorldCo());
  else
    startSequence(PauseWorldCo());
}

tw::Sequence WorldManager::PauseWorldCo() {
  gamePaused = true;
  // Saved before the scale is set to 0 below; read any later, it would be 0 and resuming would
  // leave the game frozen.
  pausePrevTimeScale = runtime().timeScale();
  showObject(panelBackground, true);
  showObject(pausePanel, true);
  showObject(navigationPanel, true);
  showFace(pauseButton, playImage);
  runtime().setTimeScale(0.0f);
  // Remembers whether the music was already paused, so that resuming does not start music that was
  // silent before the pause.
  pausePrevMusicPaused = musicPaused;
  musicPaused = true;
  if (playMusicSource) playMusicSource->pause();
  if (playSoundSource) playSoundSource->pause();
  freezeRealTimeAnimators();
  playClick();
  // The wait has to count real time: game time stands still at scale 0, so a game-time wait would
  // never end.
  co_await tw::waitRealSeconds(pauseQuarter());
}

tw::Sequence WorldManager::ReplayWorldCo() {
  playClick();
  // The game stays frozen during this wait, because everything that undoes the pause comes after
  // it.
  co_await tw::waitRealSeconds(pauseQuarter());
  musicPaused = pausePrevMusicPaused;
  if (!musicPaused && playMusicSource) playMusicSource->unPause();
  if (playSoundSource) playSoundSource->unPause();
  thawRealTimeAnimators();
  showObject(panelBackground, false);
  showObject(pausePanel, false);
  showObject(navigationPanel, false);
  showFace(pauseButton, pauseImage);
  // Goes back to the scale found at the pause, not to a fixed 1: a game paused at 0.5 resumes at
  // 0.5.
  runtime().setTimeScale(pausePrevTimeScale);
  // Cleared last, since ChangeMusicCo polls this flag and must not go on while the pause is still
  // being undone.
  gamePaused = false;
}

void WorldManager::freezeRealTimeAnimators() {
  // Animations that run on real time (panels, buttons) would go on playing at time scale 0.
  unscaledAnimators.clear();
  for (tw::Animator* animator : runtime().findAll<tw::Animator>()) {
    if (!animator->unscaledTime) continue;
    // Only animators switched here are remembered, so thawing leaves alone those that ran on game
    // time all along.
    unscaledAnimators.emplace_back(animator);
    animator->unscaledTime = false;
  }
}

void WorldManager::thawRealTimeAnimators() {
  for (const tw::Ref<tw::Animator>& animator : unscaledAnimators)
    if (animator) animator->unscaledTime = true;
  unscaledAnimators.clear();
}

// ---- the music setting ------------------------------------------------------------------------

void WorldManager::CheckMusicVolume() {
  tw::Preferences& prefs = runtime().preferences();
  if (!prefs.hasKey(keys::musicVolume)) prefs.setFloat(keys::musicVolume, kMusicOn);
  const float stored = prefs.getFloat(keys::musicVolume);
  // Any other stored value becomes "on": 0.5 turns into 0.35. PauseMusic relies on this to find
  // one of its two branches true.
  if (stored != kMusicOff && stored != kMusicOn) prefs.setFloat(keys::musicVolume, kMusicOn);
}

// Brings the button face and the source's volume in line with the saved setting. It does not
// repair the setting: with another value the face stays as it is, yet the volume is still applied.
void WorldManager::UpdateMusicVolume() {
  const float stored = runtime().preferences().getFloat(keys::musicVolume);
  if (stored == kMusicOn)
    showFace(soundButton, soundOnImage);
  else if (stored == kMusicOff)
    showFace(soundButton, soundOffImage);
  if (playMusicSource) playMusicSource->setVolume(stored);
}

void WorldManager::PauseMusic() {
  CheckMusicVolume();
  tw::Preferences& prefs = runtime().preferences();
  const float stored = prefs.getFloat(keys::musicVolume);
  if (stored == kMusicOn)
    prefs.setFloat(keys::musicVolume, kMusicOff);
  else if (stored == kMusicOff)
    prefs.setFloat(keys::musicVolume, kMusicOn);
  // Reads the key again, so it has to follow the write above.
  UpdateMusicVolume();
}

// ---- the level music --------------------------------------------------------------------------

void WorldManager::ChangeMusic(const tw::AudioClip* clip, float delay) {
  // The clip is swapped at once, but playing it is left to the sequence, which may have to wait
  // for a pause to end.
  if (playMusicSource) playMusicSource->setClip(clip);
  startSequence(ChangeMusicCo(delay));
}

tw::Sequence WorldManager::ChangeMusicCo(float delay) {
  while (gamePaused) co_await tw::nextFrame();
  // Counted in real time, so the time scale does not stretch it. A pause may begin during this
  // delay, which is why the next loop checks gamePaused a second time.
  co_await tw::waitRealSeconds(delay);
  while (gamePaused || musicPaused) co_await tw::nextFrame();
  if (!isRespawning && playMusicSource) playMusicSource->play();
}

void WorldManager::PlayerCompleteWorld() {
  ChangeMusic(worldCompleteClip, 0.0f);
  // The completion clip is meant to sound once, not repeat.
  if (playMusicSource) playMusicSource->loop = false;
}

void WorldManager::PlayerCompleteCastle() {
  ChangeMusic(castleCompleteClip, 0.0f);
  if (playMusicSource) playMusicSource->loop = false;
}

}  // namespace game
