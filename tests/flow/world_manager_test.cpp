// The level orchestrator on the fixture level: level start, the death cycle and its timings, the scene
// changes and their saved keys, the confirm shortcut, and a scene that lacks what it needs.

#include "game_support/level_fixture.h"
#include "platform/input/input_event.h"
#include "platform/present/ui.h"

namespace game::test {
namespace {

class WorldManagerTest : public LevelTest {
 protected:
  size_t linesLogged(const std::string& text) const {
    size_t n = 0;
    for (const auto& e : rt->log().entries()) n += e.text == text;
    return n;
  }
  /// Submit pressed and let go as a key or a controller sends it (the joystick variant "SubmitX360").
  void submit(tw::InputEvent::Source source) {
    rt->post(tw::InputEvent::press("Submit", source));
    rt->tick(kFrame);
    rt->post(tw::InputEvent::release("Submit", source));
    rt->tick(kFrame);
  }
};

TEST_F(WorldManagerTest, LevelStartPlacesThePlayerWhereTheRunStateSays) {
  struct Case {
    const char* spawnFrom;
    int32_t spawnPointIdx;
    tw::Vec3 expected;
  };
  for (const Case& c : {Case{"point", 0, {2.0f, 2.5f, 0.0f}}, Case{"point", 2, {20.0f, 2.5f, 0.0f}},
                        Case{"pipe", 2, {6.5f, 6.5f, 0.0f}}}) {
    SCOPED_TRACE(std::string(c.spawnFrom) + std::to_string(c.spawnPointIdx));
    prefs().setString("WORLD04SpawnFrom", c.spawnFrom);
    prefs().setInt("WORLD04SpawnPointIdx", c.spawnPointIdx);
    rt->loadSceneNow("WORLD 04");
    sm().ResetSpawn();
    sm().GetSpawn();
    rt->tick(kFrame);
    EXPECT_EQ(wm().FindSpawnPosition(), c.expected);
    EXPECT_NEAR(player().gameObject().position().x, c.expected.x, 1e-4);
  }
}

TEST_F(WorldManagerTest, LevelStartResetsItemsStartsTheMusicAndOffersItemsWhenNoneHeld) {
  prefs().deleteKey("jinshennum");
  rt->setTimeScale(0.5f);
  rt->loadSceneNow("WORLD 04");
  EXPECT_EQ(rt->timeScale(), 1.0f);  // at the orchestrator's creation
  rt->tick(kFrame);
  EXPECT_EQ(sm().currentScene, "WORLD 04");
  EXPECT_FALSE(inv().jinshenstate);
  EXPECT_FLOAT_EQ(prefs().getFloat("musicVolume", -1.0f), 0.35f);
  tw::AudioSource& music = *wm().playMusicSource;
  EXPECT_TRUE(music.isPlaying());
  EXPECT_EQ(music.clip->name, "level_theme");
  EXPECT_FLOAT_EQ(music.volume, 0.35f);
  EXPECT_TRUE(shown("Canvas/nopoup(Clone)"));
  for (const char* name :
       {"Canvas/jinshenBtn", "Canvas/dunBtn", "Canvas/Pause Button", "Canvas/zidanattackBtn"})
    EXPECT_FALSE(button(name).interactable) << name;
  // The offer stops time until it is closed, then gives the buttons back.
  EXPECT_EQ(rt->timeScale(), 0.0f);
  EXPECT_TRUE(tw::UiSystem::clickByName(*rt, "nopoup Close"));
  EXPECT_EQ(rt->timeScale(), 1.0f);
  EXPECT_TRUE(button("Canvas/Pause Button").interactable);

  // One invincibility item and no shield: no offer.
  prefs().setInt("jinshennum", 1);
  rt->loadSceneNow("WORLD 04");
  inv().jinshennum = 1;
  rt->tick(kFrame);
  EXPECT_FALSE(shown("Canvas/nopoup(Clone)"));
  EXPECT_TRUE(button("Canvas/jinshenBtn").interactable);
}

TEST_F(WorldManagerTest, DeathCycleFreezesAtTwoSecondsAndOpensTheRestartPanelAfterTheDeathSound) {
  // Restart button enabled while the life stock lasts; disabled when the death used the last unit.
  struct Case {
    int32_t stock;
    bool restartEnabled;
  };
  for (const Case& c : {Case{1, false}, Case{2, true}}) {
    SCOPED_TRACE(c.stock);
    prefs().setInt("hp", c.stock);
    prefs().deleteKey("WORLD04Lives");
    load();
    inv().hp = c.stock;
    wm().PlayerRespawn();
    EXPECT_EQ(inv().hp, c.stock - 1);
    // Both spent at the death itself, in one commit, not the stock a frame later.
    EXPECT_EQ(prefs().getInt("hp"), c.stock - 1);
    EXPECT_EQ(prefs().getInt("WORLD04Lives"), 2);
    EXPECT_TRUE(player().isDying);
    EXPECT_EQ(hostCalls("showAdInGame", "show"), c.stock == 1 ? 1u : 2u);
    if (c.stock == 1) {
      EXPECT_TRUE(logged(*rt, "没有生命!"));
    }
    EXPECT_FALSE(wm().playMusicSource->isPlaying());

    const double frozenAfter = runUntil([&] { return rt->timeScale() == 0.0f; });
    EXPECT_NEAR(frozenAfter, 2.0, kFrame * 1.5);
    const double panelAfter = runUntil([&] { return shown("Canvas/Restart Panel"); });
    EXPECT_NEAR(frozenAfter + panelAfter, 2.0 + kDeathClip, kFrame * 2.5);
    EXPECT_TRUE(shown("Canvas/Panel Background"));
    EXPECT_TRUE(shown("Canvas/Navigation Panel"));
    EXPECT_EQ(button("Canvas/Restart Panel/Restart Button").interactable, c.restartEnabled);
    EXPECT_TRUE(logged(*rt, "delay=============3"));
    EXPECT_TRUE(logged(*rt, "dun==========False"));
  }
}

TEST_F(WorldManagerTest, ADeathWithCountsAtTheEndOfIntKeepsThemThere) {
  // Saved values come from outside (--pref, an old file): the next death must not wrap them round.
  prefs().setInt("hp", INT32_MIN);
  prefs().setInt("WORLD04Lives", INT32_MIN);
  load();
  wm().PlayerRespawn();
  EXPECT_EQ(inv().hp, INT32_MIN);
  EXPECT_EQ(prefs().getInt("hp"), INT32_MIN);
  EXPECT_EQ(prefs().getInt("WORLD04Lives"), INT32_MIN);
}

TEST_F(WorldManagerTest, ASecondFatalContactDuringTheCycleIsIgnoredAndRestartReloadsTheSpawnScene) {
  load();
  const int32_t stock = inv().hp;
  wm().PlayerRespawn();
  wm().PlayerRespawn();
  EXPECT_EQ(inv().hp, stock - 1);
  EXPECT_EQ(prefs().getInt("WORLD04Lives"), 2);
  runUntil([&] { return shown("Canvas/Restart Panel"); });
  EXPECT_TRUE(button("Canvas/Restart Panel/Restart Button").click());
  EXPECT_TRUE(logged(*rt, "重新场景========0"));
  run(kFrame * 2);  // the load at the end of the frame, the new level's start in the next
  EXPECT_EQ(rt->activeScene(), "WORLD 04");
  EXPECT_EQ(rt->timeScale(), 1.0f);
  EXPECT_FALSE(shown("Canvas/Restart Panel"));
  EXPECT_TRUE(wm().playMusicSource->isPlaying());
}

TEST_F(WorldManagerTest, PanelButtonsAnswerTheMouseAndTouch) {
  // Mouse (pointer -1) and a finger go down and up on a button's rectangle, as the front-end posts them.
  auto press = [&](const std::string& path, long pointer) {
    const tw::CanvasRect r = tw::canvasRect(*rt->findByPath(path));
    const float x = r.x + r.w / 2, y = r.y + r.h / 2;
    rt->post(tw::InputEvent::pointerEvent(tw::InputEvent::PointerAction::Down, pointer, x, y));
    rt->tick(kFrame);
    rt->post(tw::InputEvent::pointerEvent(tw::InputEvent::PointerAction::Up, pointer, x, y));
    rt->tick(kFrame);
  };
  load();
  press("Canvas/Pause Button", -1);
  EXPECT_TRUE(wm().gamePaused);
  run(kPauseClip);
  press("Canvas/Pause Panel/Resume Button", 3);
  run(kPauseClip);
  EXPECT_FALSE(wm().gamePaused);
  wm().PlayerRespawn();
  runUntil([&] { return shown("Canvas/Restart Panel"); });
  press("Canvas/Restart Panel/Restart Button", 0);
  EXPECT_TRUE(logged(*rt, "重新场景========0"));
}

TEST_F(WorldManagerTest, RestartOutsideADeathOnlyClicks) {
  load();
  wm().RestartWorld(0.0f);
  run(0.5);
  EXPECT_FALSE(rt->sceneLoadPending());
  EXPECT_FALSE(logged(*rt, "重新场景========0"));
}

TEST_F(WorldManagerTest, PausedTimeDoesNotCountTowardsASceneLoad) {
  load();
  sm().loadScene = "WORLD 02";
  wm().LoadNextScene(3.0f);
  run(1.0);
  wm().ReplayWorld();  // pause
  run(10.0);
  EXPECT_EQ(rt->activeScene(), "WORLD 04");
  wm().ReplayWorld();  // resume
  const double loadedAfter = runUntil([&] { return rt->activeScene() == "WORLD 02"; });
  EXPECT_NEAR(loadedAfter, 2.0 + kPauseClip / 4, kFrame * 2.5);
}

TEST_F(WorldManagerTest, ASceneLoadDelayRunsOnRealTimeWhileTimeStandsStill) {
  // Time stands still after a death and under the offers, but no pause is on: the delay still runs.
  load();
  sm().loadScene = "WORLD 02";
  rt->setTimeScale(0.0f);
  wm().LoadNextScene(1.5f);
  const double loadedAfter = runUntil([&] { return rt->activeScene() == "WORLD 02"; }, 5.0);
  EXPECT_NEAR(loadedAfter, 1.5, kFrame * 2.5);
}

TEST_F(WorldManagerTest, EachKindOfSceneChangeWritesItsKeys) {
  load();
  StateManager& s = sm();

  // Into a side scene: the spawn scene stays.
  s.mainScene = "WORLD 02";
  s.spawnScene = "WORLD 02";
  s.loadScene = "WORLD 02";
  wm().SetNextScene("WORLD 02 underground", 3);
  EXPECT_EQ(prefs().getString("WORLD02loadScene"), "WORLD 02 underground");
  EXPECT_EQ(prefs().getString("WORLD02spawnScene"), "WORLD 02");
  EXPECT_EQ(prefs().getString("WORLD02undergroundSpawnFrom"), "point");

  // On to the next section: the section left goes back to spawn point 0.
  s.loadScene = "WORLD 02";
  s.spawnPointIdx = 2;
  s.SaveSpawn();
  wm().SetNextScene("WORLD 02 b", 2);
  EXPECT_EQ(prefs().getInt("WORLD02SpawnPointIdx"), 0);
  EXPECT_EQ(s.spawnScene, "WORLD 02 b");
  EXPECT_EQ(prefs().getString("WORLD02loadScene"), "WORLD 02 b");
  EXPECT_EQ(prefs().getInt("WORLD02Lives"), 3);

  // Completing world 2: its best lives, lives and scenes reset, world 3 resumes its saved progress.
  prefs().setInt("WORLD02Lives", 2);
  prefs().setInt("WORLD02HighestLives", 1);
  prefs().setInt("WorldReached", 2);
  prefs().setString("WORLD03spawnScene", "WORLD 03 b");
  prefs().setString("WORLD03loadScene", "WORLD 03 b");
  s.lives = 2;
  wm().SetNextScene("WORLD 03", 1);
  EXPECT_EQ(prefs().getInt("WORLD02HighestLives"), 2);
  EXPECT_EQ(prefs().getInt("WORLD02Lives"), 3);
  EXPECT_EQ(prefs().getString("WORLD02spawnScene"), "WORLD 02");
  EXPECT_EQ(prefs().getString("WORLD02loadScene"), "WORLD 02");
  EXPECT_EQ(s.mainScene, "WORLD 03");
  EXPECT_EQ(s.loadScene, "WORLD 03 b");
  EXPECT_EQ(prefs().getInt("WorldReached"), 3);
  EXPECT_EQ(prefs().getInt("WORLD03Lives"), 3);
  EXPECT_EQ(prefs().getString("WORLD03bSpawnFrom"), "point");
}

TEST_F(WorldManagerTest, ADeathInASideSceneRestartsInTheSection) {
  load();
  sm().loadScene = "WORLD 04";
  sm().spawnScene = "WORLD 04";
  wm().SetNextScene("WORLD 02", 3);
  wm().PlayerRespawn();
  runUntil([&] { return shown("Canvas/Restart Panel"); });
  wm().RestartWorld(0.0f);
  EXPECT_EQ(sm().loadScene, "WORLD 04");
  EXPECT_EQ(prefs().getString("WORLD04loadScene"), "WORLD 04");
}

TEST_F(WorldManagerTest, ConfirmShortcutTakesThePanelsInOrder) {
  for (const auto source : {tw::InputEvent::Source::Plain, tw::InputEvent::Source::Joystick}) {
    SCOPED_TRACE(source == tw::InputEvent::Source::Plain ? "keyboard" : "controller");
    load();
    // No panel: pause, with its advert.
    const size_t adverts = hostCalls("showAdInGame", "show");
    submit(source);
    EXPECT_TRUE(wm().gamePaused);
    EXPECT_EQ(hostCalls("showAdInGame", "show"), adverts + 1);
    // Pause panel: resume, without an advert.
    run(kPauseClip);
    submit(source);
    run(kPauseClip);
    EXPECT_FALSE(wm().gamePaused);
    EXPECT_EQ(hostCalls("showAdInGame", "show"), adverts + 1);
    // Restart and pause panels both open: the restart comes first.
    wm().PlayerRespawn();
    rt->findByPath("Canvas/Pause Panel")->setActive(true);
    runUntil([&] { return shown("Canvas/Restart Panel"); });
    const size_t restarts = linesLogged("重新场景========0");
    submit(source);
    EXPECT_EQ(linesLogged("重新场景========0"), restarts + 1);
    run(kFrame * 2);
  }
}

// The shortcut stands in for the button of the open panel: where that button is disabled, it does nothing.
TEST_F(WorldManagerTest, ConfirmShortcutDoesNothingTheDisabledButtonMayNot) {
  // The last unit of the life stock spent: the restart panel opens with its restart button disabled.
  prefs().setInt("hp", 1);
  load();
  inv().hp = 1;
  wm().PlayerRespawn();
  runUntil([&] { return shown("Canvas/Restart Panel"); });
  ASSERT_FALSE(button("Canvas/Restart Panel/Restart Button").interactable);
  submit(tw::InputEvent::Source::Plain);
  submit(tw::InputEvent::Source::Joystick);
  run(0.5);
  EXPECT_FALSE(logged(*rt, "重新场景========0"));
  EXPECT_FALSE(rt->sceneLoadPending());
  EXPECT_EQ(rt->activeScene(), "WORLD 04");
  EXPECT_EQ(inv().hp, 0);

  // The no-items offer open at level start: the pause button is disabled, so no pause panel under it.
  prefs().setInt("jinshennum", 0);
  inv().jinshennum = 0;
  load();
  ASSERT_TRUE(shown("Canvas/nopoup(Clone)"));
  submit(tw::InputEvent::Source::Plain);
  run(kPauseClip);
  EXPECT_FALSE(wm().gamePaused);
  EXPECT_FALSE(shown("Canvas/Pause Panel"));
  // Once the offer is closed, Submit pauses again.
  EXPECT_TRUE(tw::UiSystem::clickByName(*rt, "nopoup Close"));
  submit(tw::InputEvent::Source::Plain);
  EXPECT_TRUE(wm().gamePaused);
}

TEST_F(WorldManagerTest, TheCompletePanelOpensAfterItsDelayAndItsButtonLoadsTheNextScene) {
  load();
  sm().loadScene = "WORLD 02";
  wm().CompleteWorldAlert(1.0f);
  EXPECT_NEAR(runUntil([&] { return shown("Canvas/Complete Panel"); }), 1.0, kFrame * 1.5);
  EXPECT_EQ(rt->timeScale(), 1.0f);
  EXPECT_TRUE(tw::UiSystem::clickByName(*rt, "Next Button"));
  run(kFrame * 2);
  EXPECT_EQ(rt->activeScene(), "WORLD 02");
}

TEST_F(WorldManagerTest, LoadMainMenuClicksAndLeaves) {
  load();
  tw::UiSystem::clickByName(*rt, "Menu Button");  // hidden panel: no effect
  rt->findByPath("Canvas/Navigation Panel")->setActive(true);
  EXPECT_TRUE(tw::UiSystem::clickByName(*rt, "Menu Button"));
  run(kFrame);
  EXPECT_EQ(rt->activeScene(), "Main Menu");
}

size_t errorLines(tw::Runtime& rt) {
  size_t n = 0;
  for (const auto& e : rt.log().entries()) n += e.level == tw::LogLevel::Error;
  return n;
}

TEST_F(WorldManagerTest, ALevelWithoutItsCheckpointsAndItemButtonsGoesOnWithoutAWord) {
  // Gone before the level starts: the start finds neither.
  rt->loadSceneNow("WORLD 04");
  const tw::Vec3 placed = player().gameObject().position();
  rt->destroy(*rt->find("Spawn Points"));
  rt->destroy(*rt->find("jinshenBtn"));
  rt->tick(kFrame);
  // Where the scene put it, not at the first checkpoint (x 2).
  EXPECT_EQ(player().gameObject().position().x, placed.x);
  EXPECT_EQ(wm().FindSpawnPosition(), player().gameObject().position());
  wm().PlayerRespawn();
  EXPECT_TRUE(wm().respawning());
  EXPECT_GT(runUntil([&] { return shown("Canvas/Restart Panel"); }), 0.0);
  EXPECT_EQ(errorLines(*rt), 0u);
}

TEST_F(WorldManagerTest, ALevelWithoutAPlayerSaysSoOnceAndRunsWithoutItsOrchestrator) {
  rt->loadSceneNow("WORLD 04");
  rt->destroy(player().gameObject());
  run(0.5);
  const std::string line =
      "WorldManager on " + wm().gameObject().path() + " in scene \"WORLD 04\": missing a PlayerMovement";
  EXPECT_EQ(linesLogged(line), 1u);
  EXPECT_EQ(errorLines(*rt), 1u);
  EXPECT_FALSE(wm().enabled());
  // The next start of the level looks again, and says so again.
  rt->loadSceneNow("WORLD 04");
  rt->destroy(player().gameObject());
  run(0.1);
  EXPECT_EQ(linesLogged(line), 2u);
}

}  // namespace
}  // namespace game::test
