#pragma once
// The bridge to the phone's host activity over JNI. A request is a static call of the activity class's
// method of that name, taking one String per argument and returning nothing. The activity answers by
// calling its native `onHostCallback(String operation, String argument)` on any Java thread: the
// answer waits in a thread-safe inbox until the front-end posts it to the runtime's input queue right
// before the next frame, so the game itself stays on one thread and the answer is journaled like every
// other outside event.

#include <jni.h>

#include <memory>
#include <mutex>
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
  void put(std::string operation, std::string argument);
  /// Everything put so far, oldest first; each answer is handed out once.
  std::vector<Answer> take();

 private:
  std::mutex mutex_;
  std::vector<Answer> answers_;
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
  /// Posts every answer received since the last call to `runtime`'s queue. Call it on the game's
  /// thread right before Runtime::tick.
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
