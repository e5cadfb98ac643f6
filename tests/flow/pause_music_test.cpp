// Pause, resume, the music setting and the music change sequence on the fixture level.

#include "game_support/level_fixture.h"
#include "platform/present/animator.h"

namespace game::test {
namespace {

// Drives the level's WorldManager through pausing, resuming and music changes, and checks the
// panels, time scale, audio source and saved volume that result. Each test starts on a freshly
// loaded level, acts through button clicks or direct calls, then steps frames until the delayed
// part has happened. Resuming is never immediate: it waits for part of the click sound, so tests
// run the clock before they look at the outcome.
class PauseMusicTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    load();
  }
  // Goes through wm() on each call instead of keeping a reference, because load() and a restart
  // replace the level.
  tw::AudioSource& music() const { return *wm().playMusicSource; }
  const std::string& pauseFace() const { return wm().pauseButton->image()->sprite->name; }
  const std::string& soundFace() const { return wm().soundButton->image()->sprite->name; }
};

TEST_F(PauseMusicTest, PauseFreezesTheLevelAndResumeRestoresTheTimeScaleItFound) {
  // The 0.0 round covers a pause made while time already stood still: resuming must give back 0,
  // not 1.
  for (float before : {1.0f, 0.0f}) {
    SCOPED_TRACE(before);
    load();
    // Set after load(), since creating the level puts the scale back to 1.
    rt->setTimeScale(before);
    // Host calls add up over both rounds, so only the difference counts.
    const size_t adverts = hostCalls("showAdInGame", "show");
    EXPECT_TRUE(tw::UiSystem::clickByName(*rt, "Pause Button"));
    EXPECT_EQ(hostCalls("showAdInGame", "show"), adverts + 1);
    EXPECT_TRUE(wm().gamePaused);
    EXPECT_EQ(rt->timeScale(), 0.0f);
    EXPECT_TRUE(shown("Canvas/Pause Panel") && shown("Canvas/Panel Background") &&
                shown("Canvas/Navigation Panel"));
    EXPECT_EQ(pauseFace(), "play");
    EXPECT_FALSE(music().isPlaying());
    const double at = music().time();
    run(1.0);
    EXPECT_EQ(music().time(), at);  // paused, not stopped

    EXPECT_TRUE(tw::UiSystem::clickByName(*rt, "Resume Button"));
    EXPECT_TRUE(wm().gamePaused);  // until the click's quarter has played
    // Game time is at 0 here, so this wait has to run on real time. The result can be off by about
    // a frame because it is only checked between ticks.
    EXPECT_NEAR(runUntil([&] { return !wm().gamePaused; }), kPauseClip / 4, kFrame * 1.5);
    EXPECT_EQ(rt->timeScale(), before);
    EXPECT_FALSE(shown("Canvas/Pause Panel"));
    EXPECT_EQ(pauseFace(), "pause");
    EXPECT_TRUE(music().isPlaying());
  }
}

TEST_F(PauseMusicTest, TwoQuickPressesPauseAndResume) {
  wm().PauseWorld();
  wm().PauseWorld();  // finds gamePaused already true: resumes
  run(kPauseClip);
  EXPECT_FALSE(wm().gamePaused);
  // The second press finds the scale at 0. If it were recorded again as the scale to restore, this
  // would read 0.
  EXPECT_EQ(rt->timeScale(), 1.0f);
  EXPECT_FALSE(shown("Canvas/Pause Panel"));
}

TEST_F(PauseMusicTest, RealTimeAnimationsStandStillWhilePaused) {
  tw::GameObject& spinner = rt->createObject("Spinner", rt->find("Canvas"));
  tw::Animator& animator = *spinner.addComponent<tw::Animator>();
  // Such an animator ignores the time scale, so setting that to 0 would not stop it; the pause has
  // to hold it separately.
  animator.unscaledTime = true;
  wm().PauseWorld();
  const double t = animator.playTime();
  run(1.0);
  EXPECT_EQ(animator.playTime(), t);
  wm().ReplayWorld();
  run(kPauseClip);
  EXPECT_TRUE(animator.unscaledTime);
  // Nothing may stay in the list of held animators after the resume, and each must have its own
  // flag back.
  EXPECT_TRUE(wm().unscaledAnimators.empty());
  run(0.5);
  EXPECT_GT(animator.playTime(), t);
}

TEST_F(PauseMusicTest, DuringADeathPauseOnlyAsksForTheAdvert) {
  wm().PlayerRespawn();
  // Counted after the death, which shows an advert of its own.
  const size_t adverts = hostCalls("showAdInGame", "show");
  wm().PauseWorld();
  EXPECT_EQ(hostCalls("showAdInGame", "show"), adverts + 1);
  EXPECT_FALSE(wm().gamePaused);
  EXPECT_FALSE(shown("Canvas/Pause Panel"));
}

TEST_F(PauseMusicTest, TheCompletePanelOpensDuringAPauseButItsLoadWaitsForTheResume) {
  sm().loadScene = "WORLD 02";
  wm().CompleteWorldAlert(1.0f);
  wm().PauseWorld();
  run(1.5);
  EXPECT_TRUE(shown("Canvas/Complete Panel"));
  wm().LoadNextScene(0.0f);
  run(3.0);
  EXPECT_EQ(rt->activeScene(), "WORLD 04");
  wm().ReplayWorld();
  // A quarter of the clip until the resume takes effect, then a few frames for the waiting load.
  run(kPauseClip / 4 + 3 * kFrame);
  EXPECT_EQ(rt->activeScene(), "WORLD 02");
}

TEST_F(PauseMusicTest, TheMusicSettingIsRepairedAndToggledAndMutesOnlyTheMusic) {
  // The setting is either 0 or 0.35; a value in between such as 0.2 is replaced by 0.35.
  prefs().setFloat("musicVolume", 0.2f);
  wm().CheckMusicVolume();
  EXPECT_EQ(prefs().getFloat("musicVolume"), 0.35f);
  // The sound button sits on this panel, and a button on a hidden panel takes no click.
  rt->findByPath("Canvas/Navigation Panel")->setActive(true);
  EXPECT_TRUE(tw::UiSystem::clickByName(*rt, "Sound Button"));
  EXPECT_EQ(prefs().getFloat("musicVolume"), 0.0f);
  EXPECT_EQ(music().volume, 0.0f);
  EXPECT_EQ(soundFace(), "sound_off");
  EXPECT_EQ(wm().playSoundSource->volume, 1.0f);
  // Muted, then pause and resume: the music goes on playing silently.
  wm().PauseWorld();
  run(kPauseClip);
  wm().PauseWorld();
  run(kPauseClip);
  EXPECT_TRUE(music().isPlaying());
  EXPECT_EQ(music().volume, 0.0f);
  // Despite its name this toggles the setting, here from 0 back to 0.35.
  wm().PauseMusic();
  EXPECT_EQ(prefs().getFloat("musicVolume"), 0.35f);
  EXPECT_EQ(soundFace(), "sound_on");
}

TEST_F(PauseMusicTest, AMusicChangePendingAtADeathNeverPlays) {
  wm().ChangeMusic(wm().worldCompleteClip, 1.0f);
  wm().PlayerRespawn();
  // Past the change due at 1 s, but before the death stops time at 2 s.
  run(1.5);
  EXPECT_FALSE(music().isPlaying());
  // The level reached after the death starts its music again.
  runUntil([&] { return shown("Canvas/Restart Panel"); });
  wm().RestartWorld(0.0f);
  run(kFrame * 2);
  EXPECT_FALSE(wm().musicPaused);
  EXPECT_TRUE(music().isPlaying());
}

}  // namespace
}  // namespace game::test
