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

// The activity as the session's host for as long as this lives, also when the play ends in an error.
class PhoneHost {
 public:
  PhoneHost(app::Session& session, JNIEnv* env, jclass activity)
      : session_(session), host_(env, activity, session.runtime().log()) {
    session_.frontEnd().useHost(&host_);
    session_.beforeEachTick([this](tw::Runtime& rt) { host_.postReceived(rt); });
    // The activity may have measured its display before this library listened: it says it again.
    host_.call("sendSafeArea", {});
  }
  ~PhoneHost() {
    session_.beforeEachTick({});
    session_.frontEnd().useHost(nullptr);
  }
  PhoneHost(const PhoneHost&) = delete;
  PhoneHost& operator=(const PhoneHost&) = delete;

 private:
  app::Session& session_;
  app::JniHost host_;
};

int play(app::Session& session) {
  auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
  auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
  if (!env || !activity) {
    session.runtime().log().error("host: no activity to call");
    return app::runDesktop(session);
  }
  jclass type = env->GetObjectClass(activity);
  env->DeleteLocalRef(activity);
  PhoneHost host(session, env, type);
  env->DeleteLocalRef(type);
  return app::runDesktop(session);
}

}  // namespace

int main(int argc, char* argv[]) {
  try {
    const app::Options options = app::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    chooseFont(app::assetsFolder(options));
    app::Session session(options);
    return play(session);
  } catch (const std::exception& e) {
    SDL_Log("trapworlds: %s", e.what());
    return 1;
  }
}
