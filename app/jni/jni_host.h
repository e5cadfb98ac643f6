#pragma once
// The bridge to the phone's host activity over JNI. A request is a static call of the activity class's
// method of that name, taking one String per argument and returning nothing. The activity answers by
// calling its native `onHostCallback(String operation, String argument)` on any Java thread: the
// answer waits in a thread-safe inbox until the front-end posts it to the runtime's input queue right
// before the next frame, so the game itself stays on one thread and the answer is journaled like every
// other outside event.
//
// The activity also reports the display's safe area (the notch's and rounded corners' insets, in
// pixels) and its density through its native `onSafeArea(int left, int top, int right, int bottom,
// float dpi)`, whenever they change; the latest report reaches the runtime's canvas before the next
// frame too. An activity without that method keeps the insets it started with.

#include <jni.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/front_end.h"

namespace tw {
class Runtime;
}

namespace app {

/// What the host has called back and the game has not seen yet. Filled from any thread.
class HostInbox {
 public:
  struct Answer {
    std::string operation;
    std::string argument;
  };
  /// The display's insets in pixels and its density, as the activity last reported them.
  struct SafeArea {
    int left = 0, top = 0, right = 0, bottom = 0;
    float dpi = 0.0f;
  };
  void put(std::string operation, std::string argument);
  /// Everything put so far, oldest first; each answer is handed out once.
  std::vector<Answer> take();
  /// A newer report replaces one not taken yet: only the display as it is now matters.
  void putSafeArea(SafeArea area);
  std::optional<SafeArea> takeSafeArea();

 private:
  std::mutex mutex_;
  std::vector<Answer> answers_;
  std::optional<SafeArea> safeArea_;
};

class JniHost : public tw::HostBridge {
 public:
  /// Binds the activity class (kept as a global reference) and registers its native callback, so
  /// answers reach this host's inbox. `env` is the calling thread's; requests may later come from
  /// any thread the game runs on (it is attached when it is not).
  JniHost(JNIEnv* env, jclass activity, tw::Log& log);
  ~JniHost() override;
  JniHost(const JniHost&) = delete;
  JniHost& operator=(const JniHost&) = delete;

  /// False when the class could not be bound (the error was logged); requests are then dropped.
  bool bound() const { return activity_ != nullptr; }
  void call(const std::string& method, const std::vector<std::string>& args) override;
  /// Posts every answer received since the last call to `runtime`'s queue, and hands the latest safe
  /// area to its canvas. Call it on the game's thread right before Runtime::tick.
  void postReceived(tw::Runtime& runtime);

 private:
  JNIEnv* env();
  jmethodID method(JNIEnv* env, const std::string& name, size_t arity);
  /// Clears a pending Java exception and logs it as one error line; false when there was none.
  bool clearException(JNIEnv* env, const std::string& during);

  JavaVM* vm_ = nullptr;
  jclass activity_ = nullptr;
  tw::Log& log_;
  std::shared_ptr<HostInbox> inbox_ = std::make_shared<HostInbox>();
  std::unordered_map<std::string, jmethodID> methods_;  // "name/arity"; null: the class has none
};

}  // namespace app
