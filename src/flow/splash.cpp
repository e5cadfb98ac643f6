#include "flow/splash.h"

#include "common/vocabulary.h"
#include "platform/core/game.h"
#include "platform/present/audio_source.h"

namespace game {
namespace {

constexpr float kNoticeSeconds = 1.0f;
/// Long enough for the tap sound to be heard before the menu loads.
constexpr float kEnterDelay = 0.8f;

}  // namespace

void Splash::describe(tw::TypeBuilder<Splash>& t) {
  t.field("zhonggao", &Splash::zhonggao);
  t.operation("tap", &Splash::tap);
  t.operation("zhonggaoclose", &Splash::zhonggaoclose);
  t.operation("enterplay", &Splash::enterplay);
}

void Splash::onStart() {
  tw::required(zhonggao.get(), "its notice (zhonggao)");
  invoke(delayedCalls::zhonggaoclose, kNoticeSeconds);
}

void Splash::zhonggaoclose() {
  zhonggao->setActive(false);
}

void Splash::tap() {
  // The notice is read first: a tap while it shows does nothing.
  if (zhonggao->activeSelf()) return;
  if (auto* sound = getComponent<tw::AudioSource>()) sound->play();
  invoke(delayedCalls::enterplay, kEnterDelay);
}

void Splash::enterplay() {
  runtime().loadScene(scenes::MainMenu);
}

}  // namespace game
