// The JNI host bridge in a desktop JVM, against a stand-in activity with the phone's host methods: what
// reaches Java over a level's play, answers from Java threads of their own, exceptions, and local
// references over thousands of calls (the JVM runs with -Xcheck:jni and its warnings are captured).

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <sstream>

#include "core/test_front_end.h"
#include "game_support/level_fixture.h"
#include "platform/present/ui.h"

#ifdef TW_JVM_CLASSPATH
#include "jni_host.h"
#endif

#if defined(__SANITIZE_ADDRESS__)
#define TW_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TW_UNDER_ASAN 1
#endif
#endif

namespace game::test {
namespace {

#ifdef TW_JVM_CLASSPATH

std::mutex vmOutputMutex;
std::string vmOutput;  // everything the JVM printed (its -Xcheck:jni warnings among it)

jint JNICALL captureVmOutput(FILE*, const char* format, va_list args) {
  char line[4096];
  const int n = std::vsnprintf(line, sizeof line, format, args);
  std::lock_guard lock(vmOutputMutex);
  vmOutput += line;
  return n;
}

std::string takeVmOutput() {
  std::lock_guard lock(vmOutputMutex);
  return std::exchange(vmOutput, {});
}

/// The process's one JVM (a process can make only one), made on first use on this thread.
JNIEnv* jvm() {
  static JNIEnv* env = [] {
    std::string classPath = std::string("-Djava.class.path=") + TW_JVM_CLASSPATH;
    JavaVMOption options[] = {{classPath.data(), nullptr},
                              {const_cast<char*>("-Xcheck:jni"), nullptr},
                              {const_cast<char*>("-XX:-UsePerfData"), nullptr},
                              {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureVmOutput)}};
    JavaVMInitArgs args{JNI_VERSION_1_8, static_cast<jint>(std::size(options)), options, JNI_FALSE};
    JavaVM* vm = nullptr;
    JNIEnv* made = nullptr;
    return JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&made), &args) == JNI_OK ? made : nullptr;
  }();
  return env;
}

class JniHostTest : public LevelTest {
 protected:
  void SetUp() override {
#ifdef TW_UNDER_ASAN
    GTEST_SKIP() << "a JVM does not run under AddressSanitizer (its own signal handling and memory "
                    "use); the dev build runs this test";
#endif
    LevelTest::SetUp();
    env = jvm();
    ASSERT_NE(env, nullptr) << "the JVM did not start";
    standIn = env->FindClass("trapworlds/test/HostStandIn");
    ASSERT_NE(standIn, nullptr) << "no stand-in class in " << TW_JVM_CLASSPATH;
    auto host = std::make_unique<app::JniHost>(env, standIn, rt->log());
    jni = host.get();
    ASSERT_TRUE(jni->bound());
    tw::test::useTestFrontEnd(*rt, std::move(host));
    callStandIn("clear");
    takeVmOutput();
  }
  void TearDown() override {
    if (env) {
      rt.reset();  // the front-end and its host with it
      env->DeleteLocalRef(standIn);
      EXPECT_FALSE(env->ExceptionCheck());
    }
  }

  void callStandIn(const char* name, const char* arg = nullptr) {
    jmethodID id = env->GetStaticMethodID(standIn, name, arg ? "(Ljava/lang/String;)V" : "()V");
    ASSERT_NE(id, nullptr) << name;
    jstring text = arg ? env->NewStringUTF(arg) : nullptr;
    env->CallStaticVoidMethod(standIn, id, text);
    if (text) env->DeleteLocalRef(text);
    ASSERT_FALSE(env->ExceptionCheck()) << name;
  }
  /// The calls the stand-in recorded, oldest first.
  std::vector<std::string> javaCalls() {
    jmethodID id = env->GetStaticMethodID(standIn, "calls", "()Ljava/lang/String;");
    auto joined = static_cast<jstring>(env->CallStaticObjectMethod(standIn, id));
    if (env->ExceptionCheck() || !joined) {
      env->ExceptionClear();
      ADD_FAILURE() << "the stand-in's calls() failed";
      return {};
    }
    const char* chars = env->GetStringUTFChars(joined, nullptr);
    std::vector<std::string> lines;
    std::istringstream in(chars);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    env->ReleaseStringUTFChars(joined, chars);
    env->DeleteLocalRef(joined);
    return lines;
  }
  /// One frame as the phone's loop runs it: the host's answers posted, then the frame.
  void frame() {
    jni->postReceived(*rt);
    rt->tick(kFrame);
  }
  void click(const std::string& name) {
    ASSERT_TRUE(tw::UiSystem::clickByName(*rt, name)) << name;
    frame();
  }
  size_t errorLines(const std::string& part) const {
    size_t n = 0;
    for (const tw::LogEntry& e : rt->log().entries())
      if (e.level == tw::LogLevel::Error && std::string_view(e.text).find(part) != std::string_view::npos)
        ++n;
    return n;
  }

  JNIEnv* env = nullptr;
  jclass standIn = nullptr;
  app::JniHost* jni = nullptr;
};

TEST_F(JniHostTest, ALevelsRequestsReachJavaInOrderAndTheVideoAnswerGrantsInTheNextFrame) {
  prefs().setInt("jinshennum", 0);  // the no-items panel offers a video at level start
  load();
  ASSERT_TRUE(shown("Canvas/nopoup(Clone)"));
  ASSERT_TRUE(tw::UiSystem::clickByName(*rt, "getjinshen"));
  // Java answered from its own thread while the game was inside the call: nothing granted until the
  // next frame.
  EXPECT_EQ(javaCalls().back(), "showVideoInGame()");
  EXPECT_FALSE(shown("Canvas/usepoup(Clone)"));
  frame();
  EXPECT_TRUE(shown("Canvas/usepoup(Clone)"));
  EXPECT_EQ(inv().usepoup, 1);
  click("Keep");
  click("nopoup Close");

  click("Pause Button");
  EXPECT_TRUE(wm().gamePaused);
  click("Resume Button");
  run(kPauseClip);
  EXPECT_FALSE(wm().gamePaused);

  wm().PlayerRespawn();
  EXPECT_TRUE(player().isDying);
  bridge().ShowAdZS();

  EXPECT_EQ(javaCalls(),
            (std::vector<std::string>{"showVideoInGame()", "showAdInGame(main)", "showAdInGame(show)",
                                      "showAdInGame(show)", "exitGame(2)"}));
  EXPECT_EQ(takeVmOutput(), "");
}

TEST_F(JniHostTest, AnswersFromAnyJavaThreadWaitForTheNextFrame) {
  load();
  callStandIn("sendSwitch", "7");
  EXPECT_EQ(bridge().Switch, 0);
  frame();
  EXPECT_EQ(bridge().Switch, 7);
  frame();  // handed out once
  EXPECT_EQ(bridge().Switch, 7);
}

// The activity reports the notch as the phone turns; the canvas keeps clear of it from the next frame.
TEST_F(JniHostTest, TheActivitysSafeAreaReachesTheCanvasInTheNextFrame) {
  load();
  rt->ui()->screen.width = 2340, rt->ui()->screen.height = 1080;
  callStandIn("sendSafeArea", "132,0,0,0,403");
  EXPECT_EQ(tw::UiSystem::canvasLayout(*rt).safe.x, 0.0f);
  frame();
  tw::CanvasLayout layout = tw::UiSystem::canvasLayout(*rt);
  EXPECT_FLOAT_EQ(layout.safe.x, 88.0f);  // 132 pixels at 1.5 pixels a unit
  EXPECT_NEAR(layout.minButton, 95.2f, 0.1f);
  const tw::CanvasRect item = tw::canvasRect(*rt->find("jinshenBtn"));
  EXPECT_GE(item.x, layout.safe.x);
  callStandIn("sendSafeArea", "0,0,132,0,403");
  callStandIn("sendSafeArea", "0,0,150,0,403");  // turned twice before a frame: the last one counts
  frame();
  layout = tw::UiSystem::canvasLayout(*rt);
  EXPECT_EQ(layout.safe.x, 0.0f);
  EXPECT_FLOAT_EQ(layout.safe.right(), (2340.0f - 150.0f) / layout.scale);
  EXPECT_EQ(takeVmOutput(), "");
}

TEST_F(JniHostTest, AJavaExceptionIsClearedAndLoggedAsOneErrorLine) {
  load();
  bridge().HostStar();  // the stand-in's JavaStar throws
  EXPECT_FALSE(env->ExceptionCheck());
  EXPECT_EQ(errorLines("host: JavaStar threw java.lang.IllegalStateException: no rating service"), 1u);
  jni->call("noSuchMethod", {"a"});  // not in the activity: dropped with an error, no exception left
  EXPECT_FALSE(env->ExceptionCheck());
  EXPECT_EQ(errorLines("host: the activity has no method noSuchMethod taking 1 strings"), 1u);
  bridge().ShowAdBN();  // and the bridge goes on working
  EXPECT_EQ(javaCalls(), (std::vector<std::string>{"JavaStar()", "showBannerInGame()"}));
  EXPECT_EQ(takeVmOutput(), "");
}

TEST_F(JniHostTest, ThousandsOfCallsLeaveNoLocalReferenceWarning) {
  for (int i = 0; i < 5000; ++i) jni->call("showAdInGame", {i % 2 ? "main" : "show"});
  callStandIn("clear");
  EXPECT_EQ(takeVmOutput(), "");
  // ...and the JVM does warn where references are left: the check above can fail.
  std::vector<jstring> leaked;
  for (int i = 0; i < 100; ++i) leaked.push_back(env->NewStringUTF("left"));
  callStandIn("clear");
  for (jstring s : leaked) env->DeleteLocalRef(s);
  EXPECT_NE(takeVmOutput().find("JNI local refs"), std::string::npos);
}

#else

TEST(JniHostTest, RunsInAJvm) {
  GTEST_SKIP() << "no JDK (javac and libjvm) was found when the build was configured: run scripts/setup "
                  "and configure again";
}

#endif

}  // namespace
}  // namespace game::test
