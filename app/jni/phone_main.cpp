// The game on the phone. SDL's Java activity (android/, TrapworldsActivity) loads this library and
// runs main on a thread of its own, with the arguments the activity gives it: where it unpacked the
// assets and keeps the saved data, the application identifier, the platform. Requests to the host go
// to the activity's static methods (JniHost); its answers and its display's safe area reach the game
// right before each frame. Built only by the phone's build (scripts/android).

#include <SDL.h>
#include <SDL_system.h>
#include <jni.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "desktop.h"
#include "jni_host.h"
#include "options.h"
#include "session.h"

namespace {

// The texts' font: the one packed with the game's assets, else the phone's own font for Chinese.
void chooseFont(const std::string& assets) {
  for (const std::filesystem::path& font : {std::filesystem::path(assets) / "fonts/wqy-microhei.ttc",
                                            std::filesystem::path("/system/fonts/NotoSansCJK-Regular.ttc")}) {
    std::error_code error;
    if (std::filesystem::is_regular_file(font, error)) {
      setenv("TW_FONT", font.c_str(), 1);
      return;
    }
  }
}

// The activity as the session's host while the game plays.
class PhoneHost {
 public:
  PhoneHost(app::Session& session, JNIEnv* env, jclass activity)
      : host_(env, activity, session.runtime().log()) {
    session.frontEnd().useHost(&host_);
    session.beforeEachTick([this](tw::Runtime& rt) { host_.postReceived(rt); });
    // The activity may have measured its display before this library listened: it says it again.
    host_.call("sendSafeArea", {});
  }

 private:
  app::JniHost host_;
};

// Hands the session back to the stand-in host before it goes, also when the play ends in an error:
// the run's last moments must not reach a host that is gone, and the host logs into the run's log.
class Detach {
 public:
  Detach(app::Session& session, std::optional<PhoneHost>& phone) : session_(session), phone_(phone) {}
  ~Detach() {
    session_.beforeEachTick({});
    session_.frontEnd().useHost(nullptr);
    phone_.reset();
  }
  Detach(const Detach&) = delete;
  Detach& operator=(const Detach&) = delete;

 private:
  app::Session& session_;
  std::optional<PhoneHost>& phone_;
};

int play(const app::Options& options) {
  auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
  auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
  if (!env || !activity) {
    SDL_Log("trapworlds: no activity to host the game");
    return 1;
  }
  jclass type = env->GetObjectClass(activity);
  env->DeleteLocalRef(activity);
  // Made before the first scene, so even its requests reach the activity.
  std::optional<PhoneHost> phone;
  app::Session session(options, [&](app::Session& s) { phone.emplace(s, env, type); });
  env->DeleteLocalRef(type);
  const Detach detach(session, phone);
  return app::runDesktop(session);
}

}  // namespace

int main(int argc, char* argv[]) {
  try {
    const app::Options options = app::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    chooseFont(app::assetsFolder(options));
    return play(options);
  } catch (const std::exception& e) {
    SDL_Log("trapworlds: %s", e.what());
    return 1;
  }
}
