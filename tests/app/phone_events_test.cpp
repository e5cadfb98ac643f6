// The phone's life on the fixture level, fed SDL's own events: leaving and coming back, the back key,
// several fingers at once and a finger sliding off a button.

#include "phone_events.h"

#include "audio/sound_output.h"
#include "game_support/level_fixture.h"
#include "platform/present/ui.h"

namespace game::test {
namespace {

constexpr float kWidth = 1280, kHeight = 720;  // output pixels are canvas units here

class PhoneEventsTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    load();
    phone = std::make_unique<app::PhoneEvents>(
        *rt,
        [](float x, float y) {
          return tw::Vec2{x, y};
        },
        [] {
          return tw::Vec2{kWidth, kHeight};
        });
    sound = tw::audio::makeNullSoundOutput();
    const tw::audio::ClipId clip = sound->addClip({"tune", std::vector<int16_t>(44100), true});
    voice = sound->play(clip, 1.0f, true);
  }
  void send(const SDL_Event& e) { EXPECT_TRUE(phone->handle(e, sound.get())); }
  static SDL_Event windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    return e;
  }
  static SDL_Event appEvent(SDL_EventType type) {
    SDL_Event e{};
    e.type = type;
    return e;
  }
  void key(SDL_Keycode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    send(e);
    e.type = SDL_KEYUP;
    send(e);
  }
  void finger(SDL_EventType type, SDL_FingerID id, float x = 0, float y = 0) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x / kWidth, e.tfinger.y = y / kHeight;
    send(e);
  }
  bool paused() const { return wm().gamePaused && shown("Canvas/Pause Panel"); }

  std::unique_ptr<app::PhoneEvents> phone;
  std::unique_ptr<tw::audio::SoundOutput> sound;
  tw::audio::VoiceId voice = 0;
};

TEST_F(PhoneEventsTest, LeavingPausesTheLevelAndTheSoundAndComingBackLeavesItPaused) {
  struct Case {
    const char* name;
    SDL_Event leave, comeBack;
  };
  const Case cases[] = {
      {"background", appEvent(SDL_APP_WILLENTERBACKGROUND), appEvent(SDL_APP_DIDENTERFOREGROUND)},
      {"focus", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load();
    ASSERT_FALSE(wm().gamePaused);
    send(c.leave);
    send(windowEvent(SDL_WINDOWEVENT_MINIMIZED));  // the second sign of the same leaving: one pause only
    EXPECT_TRUE(sound->isPaused(voice));
    rt->tick(kFrame);
    EXPECT_TRUE(paused());
    EXPECT_EQ(hostCalls("showAdInGame", "show"), 1u);  // the pause's own advert, once
    send(c.comeBack);
    EXPECT_FALSE(sound->isPaused(voice));
    run(1.0);
    EXPECT_TRUE(paused());  // until the player resumes
    calls->clear();
  }
  // Leaving while already paused (or while a death stops time) pauses nothing more.
  send(appEvent(SDL_APP_WILLENTERBACKGROUND));
  run(kPauseClip);
  EXPECT_TRUE(paused());
}

TEST_F(PhoneEventsTest, TheBackKeyOpensAndClosesThePausePanelAndQuitsFromTheMainMenu) {
  for (SDL_Keycode back : {SDLK_AC_BACK, SDLK_ESCAPE}) {
    SCOPED_TRACE(back);
    load();
    key(back);
    rt->tick(kFrame);
    EXPECT_TRUE(paused());
    run(kPauseClip);
    key(back);
    rt->tick(kFrame);
    run(kPauseClip);
    EXPECT_FALSE(wm().gamePaused);
    EXPECT_FALSE(shown("Canvas/Pause Panel"));
  }
  EXPECT_EQ(hostCalls("QuitGame"), 0u);
  load("Main Menu");
  key(SDLK_AC_BACK);
  rt->tick(kFrame);
  EXPECT_EQ(hostCalls("QuitGame"), 1u);
  EXPECT_TRUE(logged(*rt, "退出游戏"));
}

TEST_F(PhoneEventsTest, StickHeldWhileJumpIsTappedAndAFingerSlidingOffJumpLetsItGo) {
  // A level with a control of its own (the dash button) shows the stick and the Jump button.
  tw::GameObject& dash = rt->createObject("Dash Button", rt->find("Canvas"));
  dash.addComponent<tw::VirtualButton>()->action = "Dash";
  rt->tick(kFrame);
  finger(SDL_FINGERDOWN, 1, 150, 590);    // the stick's centre
  finger(SDL_FINGERMOTION, 1, 240, 590);  // pushed right
  finger(SDL_FINGERDOWN, 2, 1150, 600);   // the Jump button
  rt->tick(kFrame);
  EXPECT_EQ(rt->input().onScreen.axisRaw("Horizontal"), 1.0f);
  EXPECT_TRUE(rt->input().onScreen.button("Jump"));
  finger(SDL_FINGERUP, 2);
  rt->tick(kFrame);
  EXPECT_FALSE(rt->input().onScreen.button("Jump"));
  EXPECT_EQ(rt->input().onScreen.axisRaw("Horizontal"), 1.0f);  // the stick still held

  finger(SDL_FINGERDOWN, 3, 1150, 600);
  rt->tick(kFrame);
  EXPECT_TRUE(rt->input().onScreen.button("Jump"));
  finger(SDL_FINGERMOTION, 3, 1150, 400);  // slid off upwards, still on the glass
  rt->tick(kFrame);
  EXPECT_FALSE(rt->input().onScreen.button("Jump"));
  finger(SDL_FINGERMOTION, 3, 1150, 600);  // back over it: a slide does not press
  rt->tick(kFrame);
  EXPECT_FALSE(rt->input().onScreen.button("Jump"));
  finger(SDL_FINGERUP, 3);
  finger(SDL_FINGERUP, 1);
  rt->tick(kFrame);
  EXPECT_EQ(rt->input().onScreen.axisRaw("Horizontal"), 0.0f);
}

}  // namespace
}  // namespace game::test
