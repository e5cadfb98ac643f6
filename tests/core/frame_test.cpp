// The order of a frame's moments, time scale, delayed calls and timed sequences.

#include <gtest/gtest.h>

#include "core/test_components.h"
#include "core/test_front_end.h"

namespace tw::test {
namespace {

// Ticks a Runtime by chosen lengths and compares what its components went through with an exact
// list of "label:moment" lines. Recorder components write those lines to the fixture's journal
// through a static pointer, which is set before the runtime is made and cleared after it is gone.
// Tests usually clear the journal once their objects exist, so that only the lines of the steps
// under test remain. The later tests use the same ticks to time delayed calls and sequences,
// counting 0.02 seconds as one whole physics step.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::journal = &journal;
    rt = makeRuntime();
  }
  void TearDown() override {
    // Comes before the pointer is cleared, so a Recorder that still writes while the runtime is
    // torn down finds the journal in place.
    rt.reset();
    Recorder::journal = nullptr;
  }
  Recorder& addRecorder(const std::string& label) {
    GameObject& o = rt->createObject(label);
    auto* r = o.addComponent<Recorder>();
    r->label = label;
    return *r;
  }
  // Declared before rt: members are destroyed in reverse order, so the journal outlives the
  // runtime even without TearDown.
  std::vector<std::string> journal;
  std::unique_ptr<Runtime> rt;
};

TEST_F(FrameTest, MomentsRunInFrameOrderWithPhysicsStepsFromScaledTime) {
  useTestFrontEnd(*rt).onPresent = [&] { journal.push_back("present"); };
  addRecorder("x");
  // Created at once, but the label is set after creation: the first two lines carry the default.
  EXPECT_EQ(journal, (std::vector<std::string>{"r:create", "r:enable"}));
  journal.clear();

  rt->tick(0.02);  // one whole step
  EXPECT_EQ(journal, (std::vector<std::string>{"x:start", "x:step", "x:frame", "x:after", "present"}));
  journal.clear();

  // The unused 0.01 is carried over, so two short frames add up to one step of 0.02.
  rt->tick(0.01);  // half a step: none
  rt->tick(0.01);  // the second half completes one
  EXPECT_EQ(journal, (std::vector<std::string>{"x:frame", "x:after", "present", "x:step", "x:frame",
                                               "x:after", "present"}));
  journal.clear();

  // Scale zero stops game time but not frames. Real time adds up to 0.02 + 0.01 + 0.01 + 0.5 =
  // 0.54, while game time stays at the 0.04 reached before.
  rt->setTimeScale(0.0f);
  rt->tick(0.5);
  EXPECT_EQ(journal, (std::vector<std::string>{"x:frame", "x:after", "present"}));
  EXPECT_DOUBLE_EQ(rt->time().realTime, 0.54);
  EXPECT_DOUBLE_EQ(rt->time().gameTime, 0.04);
}

TEST_F(FrameTest, CreationOrderHoldsWithinEachMoment) {
  addRecorder("first");
  addRecorder("second");
  journal.clear();
  rt->tick(0.02);
  // One moment runs through all components before the next begins; no object gets its whole frame
  // at once.
  EXPECT_EQ(journal,
            (std::vector<std::string>{"first:start", "second:start", "first:step", "second:step",
                                      "first:frame", "second:frame", "first:after", "second:after"}));
}

TEST_F(FrameTest, DisabledAndInactiveComponentsSkipMomentsAndResume) {
  Recorder& r = addRecorder("x");
  rt->tick(0.02);
  journal.clear();
  // The tick while inactive must add nothing, so the journal holds only the four switches, two
  // made through the object and two through the component.
  r.gameObject().setActive(false);
  rt->tick(0.02);
  r.gameObject().setActive(true);
  r.setEnabled(false);
  r.setEnabled(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"x:disable", "x:enable", "x:disable", "x:enable"}));
}

TEST_F(FrameTest, DestroyedObjectsLeaveLookupsAtOnceAndMomentsStop) {
  Recorder& r = addRecorder("x");
  GameObject& o = r.gameObject();
  Ref<GameObject> ref(&o);
  rt->tick(0.02);
  journal.clear();
  rt->destroy(o);
  // Both lines are there before the next tick: the moments run inside the destroy call, not at the
  // end of the frame.
  EXPECT_EQ(journal, (std::vector<std::string>{"x:disable", "x:destroy"}));
  EXPECT_EQ(rt->find("x"), nullptr);
  EXPECT_FALSE(ref);
  EXPECT_THROW(ref->name(), MissingReference);
  // A reference first taken after the destruction (the memory lasts to the end of the frame) is null too.
  EXPECT_FALSE(Ref<GameObject>(&o));
  EXPECT_FALSE(Ref<Component>(&r));
  rt->tick(0.02);
  EXPECT_EQ(journal.size(), 2u);
}

TEST_F(FrameTest, LookupsAnswerTheFirstActiveObjectInTreeOrder) {
  // Tree order: hidden (inactive) > x, then shown > x, then a later x at the root.
  GameObject& hidden = rt->createObject("hidden");
  GameObject& hiddenX = rt->createObject("x", &hidden);
  GameObject& shown = rt->createObject("shown");
  GameObject& shownX = rt->createObject("x", &shown);
  GameObject& lastX = rt->createObject("x");
  // All three carry the same name, tag and component, so each kind of lookup has the same
  // candidates and must pick the same one.
  for (GameObject* o : {&hiddenX, &shownX, &lastX}) {
    o->setTag("Marked");
    o->addComponent<Recorder>();
  }
  hidden.setActive(false);
  EXPECT_EQ(rt->find("x"), &shownX);
  EXPECT_EQ(rt->findWithTag("Marked"), &shownX);
  EXPECT_EQ(&rt->findFirst<Recorder>()->gameObject(), &shownX);
  // Only the parent is switched off; shownX drops out of the lookups through it.
  shown.setActive(false);
  EXPECT_EQ(rt->find("x"), &lastX);
  EXPECT_EQ(rt->findWithTag("Marked"), &lastX);
  EXPECT_EQ(&rt->findFirst<Recorder>()->gameObject(), &lastX);
  lastX.setActive(false);
  EXPECT_EQ(rt->find("x"), nullptr);
  EXPECT_EQ(rt->findFirst<Recorder>(), nullptr);
}

TEST_F(FrameTest, ObjectsDestroyedOutOfCreationOrderFreeOnlyThemselves) {
  GameObject& a = addRecorder("a").gameObject();
  Recorder& b = addRecorder("b");
  GameObject& c = addRecorder("c").gameObject();
  Ref<Component> refB(&b);
  // The oldest goes first and the newest next, with a frame after each to release it, so b in the
  // middle must keep its address, its references and its moments.
  rt->destroy(a);
  rt->tick(0.02);
  rt->destroy(c);
  rt->tick(0.02);
  journal.clear();
  rt->tick(0.02);
  EXPECT_EQ(rt->find("b"), &b.gameObject());
  EXPECT_TRUE(refB);
  EXPECT_EQ(journal, (std::vector<std::string>{"b:step", "b:frame", "b:after"}));
}

TEST_F(FrameTest, DelayedCallsAndGameWaitsStandStillAtTimeScaleZeroRealWaitsDoNot) {
  Recorder& r = addRecorder("x");
  r.invoke("Ping", 0.1f);
  int gameDone = 0, realDone = 0, frames = 0;
  // Kept in a named local because the captures of a coroutine lambda live in the lambda object,
  // not in the coroutine; with a temporary they would dangle once the sequence resumed.
  auto gameSeq = [&]() -> Sequence {
    co_await waitGameSeconds(0.1);
    ++gameDone;
  };
  auto realSeq = [&]() -> Sequence {
    co_await waitRealSeconds(0.1);
    ++realDone;
    co_await nextFrame();
    ++frames;
  };
  r.startSequence(gameSeq());
  r.startSequence(realSeq());
  rt->setTimeScale(0.0f);
  // Ten ticks make 0.2 real seconds: enough for the real wait of 0.1 and the extra frame after it,
  // while game time has not moved.
  for (int i = 0; i < 10; ++i) rt->tick(0.02);
  EXPECT_EQ(r.pings, 0);
  EXPECT_EQ(gameDone, 0);
  EXPECT_EQ(realDone, 1);
  EXPECT_EQ(frames, 1);

  rt->setTimeScale(1.0f);
  // Four ticks reach 0.08 game seconds, short of 0.1; the fifth completes it for both the call and
  // the wait. The paused ticks counted for nothing.
  for (int i = 0; i < 4; ++i) rt->tick(0.02);
  EXPECT_EQ(r.pings, 0);
  rt->tick(0.02);
  EXPECT_EQ(r.pings, 1);
  EXPECT_EQ(gameDone, 1);
}

TEST_F(FrameTest, SequencesEndWithTheirObjectAndEndOfFrameWaitsRunAfterPresent) {
  Recorder& r = addRecorder("x");
  useTestFrontEnd(*rt).onPresent = [&] { journal.push_back("present"); };
  int steps = 0;
  // Never returns by itself, so only the destruction of its object can end it; the step count then
  // stays at one.
  auto seq = [&]() -> Sequence {
    for (;;) {
      co_await endOfFrame();
      journal.push_back("eof");
      ++steps;
    }
  };
  r.startSequence(seq());
  rt->tick(0.02);
  EXPECT_EQ(journal.back(), "eof");
  EXPECT_EQ(journal[journal.size() - 2], "present");
  rt->destroy(r.gameObject());
  rt->tick(0.02);
  EXPECT_EQ(steps, 1);
}

TEST_F(FrameTest, OperationsByNameParseTheirArgumentsAndRejectUnknownNames) {
  Recorder& r = addRecorder("x");
  rt->callOperation(r, "Add", {"4"});
  EXPECT_EQ(r.count, 4);
  EXPECT_THROW(rt->callOperation(r, "Add", {"four"}), OperationError);
  EXPECT_THROW(rt->callOperation(r, "Nope"), OperationError);
  // An unknown name is refused when the call is scheduled, not a second later when it would be
  // due.
  EXPECT_THROW(r.invoke("Nope", 1.0f), OperationError);
}

}  // namespace
}  // namespace tw::test
