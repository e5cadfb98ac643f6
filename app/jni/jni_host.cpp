#include "jni_host.h"

#include <utility>

#include "platform/core/runtime.h"
#include "platform/present/ui.h"

namespace app {
namespace {

// The inbox the activity's native callback fills: the one of the host bound last. The callback can
// come on any Java thread at any time, also while the host is being made or destroyed.
std::mutex activeMutex;
std::shared_ptr<HostInbox> activeInbox;

std::shared_ptr<HostInbox> currentInbox() {
  std::lock_guard lock(activeMutex);
  return activeInbox;
}

/// The text of a Java string (modified UTF-8, which is UTF-8 for every character we send); a null
/// string is empty.
std::string text(JNIEnv* env, jstring value) {
  if (!value) return {};
  const char* chars = env->GetStringUTFChars(value, nullptr);
  if (!chars) return {};  // out of memory: the exception stays for Java to see when we return
  std::string result(chars);
  env->ReleaseStringUTFChars(value, chars);
  return result;
}

void JNICALL onHostCallback(JNIEnv* env, jclass, jstring operation, jstring argument) {
  std::string op = text(env, operation), arg = text(env, argument);
  if (std::shared_ptr<HostInbox> inbox = currentInbox()) inbox->put(std::move(op), std::move(arg));
}

void JNICALL onSafeArea(JNIEnv*, jclass, jint left, jint top, jint right, jint bottom, jfloat dpi) {
  if (std::shared_ptr<HostInbox> inbox = currentInbox()) inbox->putSafeArea({left, top, right, bottom, dpi});
}

std::string signature(size_t arity) {
  std::string s = "(";
  for (size_t i = 0; i < arity; ++i) s += "Ljava/lang/String;";
  return s + ")V";
}

}  // namespace

void HostInbox::put(std::string operation, std::string argument) {
  std::lock_guard lock(mutex_);
  answers_.push_back({std::move(operation), std::move(argument)});
}

std::vector<HostInbox::Answer> HostInbox::take() {
  std::lock_guard lock(mutex_);
  return std::exchange(answers_, {});
}

void HostInbox::putSafeArea(SafeArea area) {
  std::lock_guard lock(mutex_);
  safeArea_ = area;
}

std::optional<HostInbox::SafeArea> HostInbox::takeSafeArea() {
  std::lock_guard lock(mutex_);
  return std::exchange(safeArea_, std::nullopt);
}

JniHost::JniHost(JNIEnv* env, jclass activity, tw::Log& log) : log_(log) {
  if (env->GetJavaVM(&vm_) != JNI_OK || !activity) {
    log_.error("host: no activity class to call");
    return;
  }
  const JNINativeMethod callback{const_cast<char*>("onHostCallback"),
                                 const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;)V"),
                                 reinterpret_cast<void*>(&onHostCallback)};
  if (env->RegisterNatives(activity, &callback, 1) != JNI_OK) {
    clearException(env, "registering onHostCallback");
    return;
  }
  // Optional: an activity that never reports its display keeps the insets the run started with.
  const JNINativeMethod safeArea{const_cast<char*>("onSafeArea"), const_cast<char*>("(IIIIF)V"),
                                 reinterpret_cast<void*>(&onSafeArea)};
  if (env->RegisterNatives(activity, &safeArea, 1) != JNI_OK) env->ExceptionClear();
  activity_ = static_cast<jclass>(env->NewGlobalRef(activity));
  std::lock_guard lock(activeMutex);
  activeInbox = inbox_;
}

JniHost::~JniHost() {
  {
    std::lock_guard lock(activeMutex);
    if (activeInbox == inbox_) activeInbox.reset();
  }
  if (activity_)
    if (JNIEnv* e = env()) e->DeleteGlobalRef(activity_);
}

JNIEnv* JniHost::env() {
  JNIEnv* e = nullptr;
  const jint state = vm_->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
  if (state == JNI_OK) return e;
  // A thread of the game's own that has not called Java yet: it stays attached for its life.
  if (state == JNI_EDETACHED && vm_->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr) == JNI_OK)
    return e;
  log_.error("host: cannot reach Java from this thread");
  return nullptr;
}

jmethodID JniHost::method(JNIEnv* e, const std::string& name, size_t arity) {
  const std::string key = name + "/" + std::to_string(arity);
  auto found = methods_.find(key);
  if (found == methods_.end()) {
    jmethodID id = e->GetStaticMethodID(activity_, name.c_str(), signature(arity).c_str());
    if (!id) e->ExceptionClear();  // NoSuchMethodError: logged below, at every call it drops
    found = methods_.emplace(key, id).first;
  }
  if (!found->second)
    log_.error({"host: the activity has no method ", name, " taking ", std::to_string(arity), " strings"});
  return found->second;
}

void JniHost::call(const std::string& name, const std::vector<std::string>& args) {
  if (!activity_) return;
  JNIEnv* e = env();
  if (!e) return;
  jmethodID id = method(e, name, args.size());
  if (!id) return;
  std::vector<jvalue> values(args.size());
  bool made = true;
  for (size_t i = 0; i < args.size() && made; ++i) {
    values[i].l = e->NewStringUTF(args[i].c_str());
    made = values[i].l != nullptr;
  }
  if (made) e->CallStaticVoidMethodA(activity_, id, values.data());
  // Freed at once: a game thread attached from native code has no Java frame that would free them.
  for (jvalue& v : values)
    if (v.l) e->DeleteLocalRef(v.l);
  clearException(e, name);
}

bool JniHost::clearException(JNIEnv* e, const std::string& during) {
  if (!e->ExceptionCheck()) return false;
  jthrowable thrown = e->ExceptionOccurred();
  e->ExceptionClear();
  std::string what = "an exception";
  jclass type = e->GetObjectClass(thrown);
  jmethodID toString = e->GetMethodID(type, "toString", "()Ljava/lang/String;");
  if (toString) {
    auto described = static_cast<jstring>(e->CallObjectMethod(thrown, toString));
    if (e->ExceptionCheck()) {
      e->ExceptionClear();
    } else if (described) {
      what = text(e, described);
    }
    if (described) e->DeleteLocalRef(described);
  } else {
    e->ExceptionClear();
  }
  e->DeleteLocalRef(type);
  e->DeleteLocalRef(thrown);
  log_.error({"host: ", during, " threw ", what});
  return true;
}

void JniHost::postReceived(tw::Runtime& runtime) {
  for (HostInbox::Answer& a : inbox_->take())
    runtime.post(tw::InputEvent::host(std::move(a.operation), std::move(a.argument)));
  const std::optional<HostInbox::SafeArea> area = inbox_->takeSafeArea();
  tw::UiSystem* ui = runtime.ui();
  if (!area || !ui) return;
  tw::Screen& s = ui->screen;
  s.insetLeft = static_cast<float>(area->left), s.insetTop = static_cast<float>(area->top);
  s.insetRight = static_cast<float>(area->right), s.insetBottom = static_cast<float>(area->bottom);
  s.dpi = area->dpi;
}

}  // namespace app
