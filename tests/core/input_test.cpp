// Input registries, input scripts and the host bridge's callbacks.

#include <gtest/gtest.h>

#include <sstream>
#include "core/test_components.h"
#include "core/test_front_end.h"

#include "desktop_host.h"
#include "platform/core/builtins.h"
#include "platform/input/input_script.h"
#include "platform/input/script_recorder.h"
#include "platform/present/ui.h"

namespace tw::test {
namespace {

// Follows input from its source to the component that reacts: button and axis registries, scripts
// parsed from text, and callbacks from a host. Posted events wait in the runtime until the next
// tick, so tests post first, tick, and only then look. In between come checks of seeded random
// draws and of opening links and quitting. The last group runs clicks and host callbacks against a
// component that logs or throws, reading the results from the in-memory log by frame number, and
// finally records events and parses them back into an equal script.
TEST(InputRegistry, EdgesBelongToTheFrameThatSamplesThem) {
  InputRegistry in;
  in.press("Jump");
  in.release("Jump");  // tapped between two frames: seen as pressed and released, not held
  in.setAxis("Horizontal", -1.0f);
  in.beginFrame();
  EXPECT_TRUE(in.buttonDown("Jump"));
  EXPECT_TRUE(in.buttonUp("Jump"));
  EXPECT_FALSE(in.button("Jump"));
  EXPECT_EQ(in.axisRaw("Horizontal"), -1.0f);
  in.press("Jump");
  in.beginFrame();
  in.beginFrame();  // held across frames: the press edge lasts one frame only
  EXPECT_TRUE(in.button("Jump"));
  EXPECT_FALSE(in.buttonDown("Jump"));
  EXPECT_EQ(in.axisRaw("Never Set"), 0.0f);
}

TEST(InputScript, RoutesSourcesClicksAndHostCallbacks) {
  auto rt = makeRuntime();
  InputScript script = InputScript::parse(
      "# demo\n"
      "1 axis Horizontal 1\n"
      "1 axis Horizontal -1 joystick\n"
      "1 press Dash onscreen\n"
      "2 host Add 5\n",
      "demo.txt");
  GameObject& bridge = rt->createObject("Bridge");
  auto* r = bridge.addComponent<Recorder>();
  // Host lines name only an operation; the object set here is where it is looked up.
  rt->setHostReceiver(&bridge);
  // Passes on only the lines of the given frame, so the host line for frame 2 stays behind until
  // the second call.
  script.post(*rt, 1);
  rt->tick(0.02);
  EXPECT_EQ(rt->input().engine.axisRaw("Horizontal"), 1.0f);
  // The joystick value is kept under an axis name of its own, so it does not overwrite the 1 set
  // by the line before it.
  EXPECT_EQ(rt->input().engine.axisRaw("HorizontalX360"), -1.0f);
  // On-screen presses go to a separate registry; the engine's must not see them.
  EXPECT_TRUE(rt->input().onScreen.button("Dash"));
  EXPECT_FALSE(rt->input().engine.button("Dash"));
  script.post(*rt, 2);
  rt->tick(0.02);
  EXPECT_EQ(r->count, 5);
}

TEST(InputScript, BadLinesNameTheFileAndLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"x press Jump", "demo.txt:1: expected a frame number"},
      {"\n3 wiggle Jump", "demo.txt:2: unknown verb \"wiggle\""},
      {"3 axis Horizontal", "expected FRAME axis NAME VALUE"},
      {"3 axis Horizontal fast", "expected an axis value"},
  };
  for (const auto& [text, expected] : cases) {
    try {
      // Returning at all means the bad text was accepted, so the line after it records a failure.
      InputScript::parse(text, "demo.txt");
      ADD_FAILURE() << "parsed: " << text;
    } catch (const InputScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
    }
  }
}

TEST(DesktopHost, AnswersARewardedVideoAfterItsDelayOnlyWhenAccepting) {
  Log log;
  // The host reads this through the lambda, so the test decides the time. It stays at 10.0, which
  // makes an answer with a delay of 0.5 due at 10.5.
  double now = 10.0;
  using app::DesktopHost;
  using app::RewardAnswer;
  DesktopHost host(
      log, [&] { return now; }, RewardAnswer::Accept, 0.5);
  // Recorded like any request but never answered: only the video request yields a due callback
  // below.
  host.call("showAdInGame", {"show"});
  host.call("showVideoInGame", {});
  EXPECT_EQ(host.requests(), (std::vector<std::string>{"showAdInGame(show)", "showVideoInGame()"}));
  // Just short of the due time gives nothing, and the exact time gives the answer, so the limit is
  // inclusive.
  EXPECT_TRUE(host.takeDue(10.49).empty());
  auto due = host.takeDue(10.5);
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0].operation, "viewsuccess");
  EXPECT_TRUE(host.takeDue(99.0).empty());  // delivered once
  // Both settings look alike from here: no callback, however late it is asked for.
  for (RewardAnswer answer : {RewardAnswer::Decline, RewardAnswer::Never}) {
    host.setAnswer(answer);
    host.call("showVideoInGame", {});
    EXPECT_TRUE(host.takeDue(99.0).empty());
  }
}

// A host that answers every request at once with the operation it was asked for, posted back as
// every host answers.
class EchoHost : public HostBridge {
 public:
  explicit EchoHost(Runtime& runtime) : rt(runtime) {}
  // Posts the answer instead of running the operation, so it waits for the next tick; the
  // arguments are ignored.
  void call(const std::string& method, const std::vector<std::string>&) override {
    rt.post(InputEvent::host(method));
  }
  Runtime& rt;
};

TEST(HostBridge, CallbacksReachTheReceiverAtTheStartOfAFrameEvenWhilePaused) {
  auto rt = makeRuntime();
  GameObject& bridge = rt->createObject("Bridge");
  auto* r = bridge.addComponent<Recorder>();
  rt->setHostReceiver(&bridge);
  useTestFrontEnd(*rt, std::make_unique<EchoHost>(*rt));
  rt->setTimeScale(0.0f);
  rt->host()->call("Ping", {});
  // Nothing has run yet: the answer is only queued. The tick after it delivers it although the
  // time scale is zero.
  EXPECT_EQ(r->pings, 0);
  rt->tick(0.02);
  EXPECT_EQ(r->pings, 1);
  // Turned on only now, after the answered call, so the single entry expected below belongs to the
  // unknown one.
  rt->log().keepInMemory();
  rt->host()->call("Nobody", {});
  rt->tick(0.02);
  ASSERT_EQ(rt->log().entries().size(), 1u);
  EXPECT_EQ(rt->log().entries()[0].text, "host callback Nobody: no receiver has it");
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

TEST(RandomSource, TheSameSeedGivesTheSameDrawsWithinRange) {
  // a and b share a seed and must be drawn from in the same order with the same calls, or they
  // would drift apart and the comparisons would fail.
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    // The upper bound is excluded: the whole numbers run from 3 to 8, and the fractions below stay
    // under 1.0.
    const int32_t x = a.range(3, 9);
    EXPECT_EQ(x, b.range(3, 9));
    EXPECT_GE(x, 3);
    EXPECT_LT(x, 9);
    const float f = a.range(-1.0f, 1.0f);
    EXPECT_EQ(f, b.range(-1.0f, 1.0f));
    EXPECT_GE(f, -1.0f);
    EXPECT_LT(f, 1.0f);
    const uint64_t mine = a.next(), other = c.next();
    EXPECT_EQ(mine, b.next());
    differs = differs || mine != other;
  }
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

TEST(AppServices, OnlyWebLinksLeaveTheGameAndQuitEndsTheRun) {
  auto rt = makeRuntime();
  rt->log().keepInMemory();
  // A reference to the front end's own list, so links opened later show up in it. Refused ones
  // must return false and leave no entry.
  const std::vector<std::string>& opened = useTestFrontEnd(*rt).opened;
  EXPECT_TRUE(rt->app().openLink("https://example.org/trapworlds"));
  EXPECT_FALSE(rt->app().openLink("file:///etc/passwd"));
  EXPECT_FALSE(rt->app().openLink("; rm -rf /"));
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/trapworlds"}));
  EXPECT_FALSE(rt->app().quitRequested());
  // Only raises a flag that the caller can ask for; the test itself carries on.
  rt->app().quit();
  EXPECT_TRUE(rt->app().quitRequested());
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

// A component whose operations log one line or throw, for buttons, clicks and host callbacks.
class Speaker : public Component {
 public:
  // Registering the operations by name is what lets a button's operation field or a host callback
  // reach them.
  static void describe(TypeBuilder<Speaker>& t) {
    t.operation("Hello", &Speaker::Hello);
    t.operation("Fail", &Speaker::Fail);
  }
  // The log entry carries the frame it was written in, which is how tests see when the operation
  // ran.
  void Hello() { runtime().log().info("hello"); }
  void Fail() { throw std::runtime_error("broken on purpose"); }
};

// Unlike this file's other tests, the queue tests build real canvases and buttons, so the
// platform's components are registered along with Speaker.
const ComponentRegistry& speakerRegistry() {
  static ComponentRegistry* registry = [] {
    auto* r = new ComponentRegistry();
    registerPlatformComponents(*r);
    r->add<Speaker>("Speaker");
    return r;
  }();
  return *registry;
}

// One Speaker object serves as both the host receiver and the target of both buttons, so a click
// and a host callback with the same operation end in the same method and can be compared.
class InputQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(speakerRegistry(), RuntimeConfig{TW_FIXTURES_DIR "/assets"},
                                   makeMemoryPreferences());
    installSystems(*rt);
    rt->log().keepInMemory();
    GameObject& speaker = rt->createObject("Speaker");
    speaker.addComponent<Speaker>();
    rt->setHostReceiver(&speaker);
    GameObject& canvas = rt->createObject("Canvas");
    canvas.addComponent<Canvas>();
    for (const char* op : {"Hello", "Fail"}) {
      // Clicks find a button by its object name, here "Hello Button" and "Fail Button"; renaming
      // them breaks the scripts and events below.
      GameObject& button = rt->createObject(std::string(op) + " Button", &canvas);
      button.addComponent<UiRect>();
      auto* b = button.addComponent<Button>();
      b->target = &speaker;
      b->operation = op;
    }
  }
  // Pairs each text with its frame, so one comparison checks what was logged, when, and that
  // nothing else was. The level is left out and has to be checked separately.
  std::vector<std::pair<uint64_t, std::string>> lines() const {
    std::vector<std::pair<uint64_t, std::string>> out;
    for (const LogEntry& e : rt->log().entries()) out.emplace_back(e.frame, e.text);
    return out;
  }
  std::unique_ptr<Runtime> rt;
};

TEST_F(InputQueueTest, ScriptedClicksAndHostLinesRunInsideTheFrameTheyName) {
  InputScript script = InputScript::parse("3 click Hello Button\n5 host Hello\n", "demo.txt");
  // Frames count from 1, and each is posted before its own tick. Going on to 6 shows that nothing
  // is repeated after the last scripted line.
  for (uint64_t frame = 1; frame <= 6; ++frame) {
    script.post(*rt, frame);
    rt->tick(0.02);
  }
  EXPECT_EQ(lines(), (std::vector<std::pair<uint64_t, std::string>>{{3, "hello"}, {5, "hello"}}));
}

TEST_F(InputQueueTest, AThrowingButtonOperationIsOneErrorLineAndTheRunGoesOn) {
  rt->post(InputEvent::click("Fail Button"));
  rt->tick(0.02);
  ASSERT_EQ(rt->log().entries().size(), 1u);
  EXPECT_EQ(rt->log().entries()[0].level, LogLevel::Error);
  // Reads Speaker twice because the component type and the object it sits on have the same name
  // here.
  EXPECT_EQ(rt->log().entries()[0].text, "Speaker on Speaker: broken on purpose");
  // The same through a host callback: logged alike, and later frames still run.
  rt->post(InputEvent::host("Fail"));
  rt->tick(0.02);
  rt->post(InputEvent::click("Hello Button"));
  rt->tick(0.02);
  EXPECT_EQ(lines(),
            (std::vector<std::pair<uint64_t, std::string>>{{1, "Speaker on Speaker: broken on purpose"},
                                                           {2, "Speaker on Speaker: broken on purpose"},
                                                           {3, "hello"}}));
}

TEST_F(InputQueueTest, AClickNoButtonTakesNamesWhatAskedForIt) {
  // A script naming a button that is not there is the script's fault; the desktop's Escape key asks
  // for the pause button in every scene, and finding none (a menu, a disabled button) is only news.
  struct Case {
    // Carries the name of whoever asked; without one the log line blames the input script.
    InputEvent click;
    LogLevel level;
    const char* text;
  };
  const Case cases[] = {
      {InputEvent::click("Pause Button"), LogLevel::Error,
       "input script: no button \"Pause Button\" to click"},
      {InputEvent::click("Pause Button", "Escape key"), LogLevel::Info,
       "Escape key: no button \"Pause Button\" to click"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Both cases share one runtime and its log, so the count is compared with the one before the
    // click.
    const size_t before = rt->log().entries().size();
    rt->post(c.click);
    rt->tick(0.02);
    ASSERT_EQ(rt->log().entries().size(), before + 1);
    EXPECT_EQ(rt->log().entries().back().level, c.level);
    EXPECT_EQ(rt->log().entries().back().text, c.text);
  }
}

TEST_F(InputQueueTest, RecordedEventsReadBackAsTheSameScript) {
  std::ostringstream recorded;
  ScriptRecorder recorder(recorded, 0.02);
  // Attached before anything is posted, so that no event is missed.
  rt->inputQueue().recordTo(&recorder);
  // Covers different verbs and sources, a host argument with a space in it, and a pointer release
  // without a position. The fractions are exact in binary, such as 0.75 and 640.25.
  const std::vector<InputEvent> events = {
      InputEvent::axis("Horizontal", -0.75f),
      InputEvent::press("Jump", InputEvent::Source::OnScreen),
      InputEvent::release("Dash", InputEvent::Source::Joystick),
      InputEvent::click("Hello Button"),
      InputEvent::host("Hello", "a b"),
      InputEvent::pointerEvent(InputEvent::PointerAction::Down, 2, 640.25f, 360.5f),
      InputEvent::pointerEvent(InputEvent::PointerAction::Up, 2),
      InputEvent::reset(),
  };
  for (const InputEvent& e : events) rt->post(e);
  recorder.frameLength(1, 0.02);  // the usual step: no line
  rt->tick(0.02);
  // Differs from the recorder's usual 0.02, so it is written down and must read back as exactly
  // the same number.
  recorder.frameLength(2, 0.0171);
  rt->tick(0.0171);
  const InputScript back = InputScript::parse(recorded.str(), "recorded");
  EXPECT_EQ(back.stepOf(1), std::nullopt);
  EXPECT_EQ(back.stepOf(2), 0.0171);
  // Has to stop the test on a mismatch, as the loop below indexes both lists by the same number.
  ASSERT_EQ(back.events().size(), events.size());
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    const InputEvent& a = events[i];
    const InputEvent& b = back.events()[i];
    // All events were posted before the first tick, so all belong to frame 1.
    EXPECT_EQ(b.frame, 1u);
    EXPECT_EQ(b.verb, a.verb);
    EXPECT_EQ(b.source, a.source);
    EXPECT_EQ(b.name, a.name);
    EXPECT_EQ(b.argument, a.argument);
    EXPECT_EQ(b.value, a.value);
    EXPECT_EQ(b.pointerAction, a.pointerAction);
    EXPECT_EQ(b.pointer, a.pointer);
    EXPECT_EQ(b.x, a.x);
    EXPECT_EQ(b.y, a.y);
  }
}

}  // namespace
}  // namespace tw::test
