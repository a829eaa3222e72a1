// Timed sequences and delayed calls: what each wait does, who owns a sequence, time scale 0.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/registry_impl.h"
#include "engine/platform/log.h"
#include "engine/core/scheduler.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Done : AsyncOperation {
  bool done = false;
  bool isDone() const override { return done; }
};

class Stepper : public Behaviour {
  ENGINE_COMPONENT(Stepper)
  std::vector<std::string> steps;
  int calls = 0;
  int repeats = 0;
  // Counts every Call and Repeat where a test can still read it after the behaviour is gone.
  std::shared_ptr<int> tally;

  Sequence GameWait() {
    steps.push_back("start");
    co_await wait(0.5f);
    steps.push_back("after game wait");
  }
  Sequence RealWait() {
    co_await waitReal(0.5f);
    steps.push_back("after real wait");
  }
  Sequence FrameWait() {
    co_await nextFrame();
    steps.push_back("next frame");
  }
  Sequence Until(std::shared_ptr<bool> flag) {
    auto raised = [flag] { return *flag; };
    co_await waitUntil(raised);
    steps.push_back("until");
  }
  Sequence Operation(std::shared_ptr<const Done> op) {
    co_await waitFor(op);
    steps.push_back("operation");
  }
  Sequence Inner() {
    steps.push_back("inner start");
    co_await wait(0.1f);
    steps.push_back("inner end");
  }
  Sequence Outer() {
    co_await Inner();
    steps.push_back("outer end");
  }
  Sequence Failing() {
    co_await nextFrame();
    throw std::runtime_error("sequence broke");
  }
  Sequence Forever() {
    for (;;) {
      co_await wait(0.1f);
      steps.push_back("tick");
    }
  }
  void Call() {
    ++calls;
    if (tally) ++*tally;
  }
  void Repeat() {
    ++repeats;
    if (tally) ++*tally;
  }
  void Throwing() { throw std::runtime_error("call broke"); }
};
void Stepper::describe(TypeBuilder<Stepper>& t) {
  t.method("GameWait", &Stepper::GameWait)
      .method("Call", &Stepper::Call)
      .method("Repeat", &Stepper::Repeat)
      .method("Throwing", &Stepper::Throwing)
      .method("Forever", &Stepper::Forever);
}
ENGINE_REGISTER(Stepper)

struct Sequences : ::testing::Test {
  void SetUp() override {
    log::setEcho(false);
    log::clear();
    obj = e.createObject("S");
    s = obj.add<Stepper>();
  }
  void TearDown() override { log::setEcho(true); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) e.step(kFrame);
  }
  Engine e;
  SceneObject obj;
  Ref<Stepper> s;
};

TEST_F(Sequences, RunAtOnceToTheFirstWaitThenResumeWhenDue) {
  s->startSequence(s->GameWait(), "GameWait");
  EXPECT_EQ(s->steps, (std::vector<std::string>{"start"}));
  frames(29);  // 0.483 s
  EXPECT_EQ(s->steps.size(), 1u);
  frames(2);
  EXPECT_EQ(s->steps.back(), "after game wait");
  EXPECT_EQ(s->runningSequenceCount(), 0);
}

TEST_F(Sequences, AtTimeScaleZeroOnlyGameTimeWaitsStop) {
  auto flag = std::make_shared<bool>(false);
  auto op = std::make_shared<Done>();
  e.setTimeScale(0);
  s->startSequence(s->GameWait());
  s->startSequence(s->RealWait());
  s->startSequence(s->FrameWait());
  s->startSequence(s->Until(flag));
  s->startSequence(s->Operation(op));
  frames(1);
  EXPECT_EQ(s->steps, (std::vector<std::string>{"start", "next frame"}));
  *flag = true;
  op->done = true;
  frames(40);
  EXPECT_EQ(s->steps, (std::vector<std::string>{"start", "next frame", "until", "operation", "after real wait"}));
  e.setTimeScale(1);
  frames(31);
  EXPECT_EQ(s->steps.back(), "after game wait");
}

TEST_F(Sequences, AwaitedSequenceRunsInsideItsCaller) {
  s->startSequence(s->Outer());
  EXPECT_EQ(s->steps, (std::vector<std::string>{"inner start"}));
  frames(7);
  EXPECT_EQ(s->steps, (std::vector<std::string>{"inner start", "inner end", "outer end"}));
}

TEST_F(Sequences, EndWithDeactivationDestructionAndStopButNotWithDisabling) {
  s->startSequence("Forever");
  frames(7);
  ASSERT_EQ(s->steps.size(), 1u);
  s->setEnabled(false);
  frames(7);
  EXPECT_EQ(s->steps.size(), 2u) << "a disabled behaviour's sequences go on";
  s->setEnabled(true);
  obj.setActive(false);
  frames(12);
  EXPECT_EQ(s->steps.size(), 2u) << "deactivation ends them";
  obj.setActive(true);
  frames(12);
  EXPECT_EQ(s->steps.size(), 2u) << "and they don't come back";

  s->startSequence("Forever");
  s->startSequence(s->Forever(), "Other");
  EXPECT_EQ(s->runningSequenceCount(), 2);
  s->stopSequence("Forever");
  EXPECT_FALSE(s->isSequenceRunning("Forever"));
  EXPECT_TRUE(s->isSequenceRunning("Other"));
  s->stopAllSequences();
  EXPECT_EQ(s->runningSequenceCount(), 0);

  SequenceId id = s->startSequence(s->Forever());
  s->stopSequence(id);
  EXPECT_EQ(s->runningSequenceCount(), 0);

  s->startSequence("Forever");
  e.destroy(obj);
  frames(1);
  EXPECT_EQ(e.scheduler().sequenceCount(), 0u) << "destruction ends them";
}

TEST_F(Sequences, StartedByNameGivesAnIdThatStopsIt) {
  SequenceId id = s->startSequence("Forever");
  ASSERT_FALSE(id == SequenceId{});
  s->stopSequence(id);
  EXPECT_EQ(s->runningSequenceCount(), 0);
  obj.setActive(false);
  EXPECT_TRUE(s->startSequence("Forever") == SequenceId{}) << "nothing started, no id";
}

// Sequences and calls that end on their own must not make the behaviour's later ones unreachable.
TEST_F(Sequences, StopAndCancelStillReachLaterOnesAfterEarlierOnesEnded) {
  s->startSequence(s->FrameWait());
  s->callLater("Call", 0);
  frames(2);
  ASSERT_EQ(s->calls, 1);
  ASSERT_EQ(s->runningSequenceCount(), 0);
  s->startSequence("Forever");
  s->callRepeating("Repeat", 0.1f, 0.1f);
  s->stopAllSequences();
  s->cancelDelayedCalls();
  frames(30);
  EXPECT_EQ(s->steps, (std::vector<std::string>{"next frame"}));
  EXPECT_EQ(s->repeats, 0);
  EXPECT_EQ(e.scheduler().sequenceCount(), 0u);
}

TEST_F(Sequences, StartingOnAnInactiveObjectIsRefused) {
  obj.setActive(false);
  s->startSequence(s->GameWait(), "GameWait");
  EXPECT_TRUE(s->steps.empty());
  EXPECT_EQ(log::count(), 1u);
}

TEST_F(Sequences, AnErrorEndsOnlyThatSequenceWithOneLogLine) {
  s->startSequence(s->Failing(), "Failing");
  s->startSequence("Forever");
  frames(7);
  ASSERT_EQ(log::count(), 1u);
  EXPECT_NE(log::lines()[0].find("sequence Failing of S: sequence broke"), std::string::npos) << log::lines()[0];
  EXPECT_TRUE(s->isSequenceRunning("Forever"));
}

TEST_F(Sequences, DelayedCallsOnceRepeatingAndCancelled) {
  s->callLater("Call", 0.25f);
  s->callRepeating("Repeat", 0.1f, 0.2f);
  EXPECT_TRUE(s->hasDelayedCall("Call"));
  frames(15);  // 0.25 s
  EXPECT_EQ(s->calls, 1);
  EXPECT_FALSE(s->hasDelayedCall("Call"));
  EXPECT_EQ(s->repeats, 1);  // at 0.1; the next is due at 0.3
  frames(45);                // 1.0 s in all: 0.1, 0.3, 0.5, 0.7, 0.9
  EXPECT_EQ(s->repeats, 5);
  s->cancelDelayedCalls("Repeat");
  frames(30);
  EXPECT_EQ(s->repeats, 5);
  EXPECT_FALSE(s->hasDelayedCall());
}

TEST_F(Sequences, DelayedCallsFreezeAtTimeScaleZero) {
  s->callLater("Call", 0.1f);
  e.setTimeScale(0);
  frames(60);
  EXPECT_EQ(s->calls, 0);
  e.setTimeScale(1);
  frames(7);
  EXPECT_EQ(s->calls, 1);
}

TEST_F(Sequences, ErrorInADelayedCallIsLoggedAndOthersRun) {
  s->callLater("Throwing", 0);
  s->callLater("Call", 0);
  frames(1);
  EXPECT_EQ(s->calls, 1);
  ASSERT_EQ(log::count(), 1u);
  EXPECT_NE(log::lines()[0].find("call broke"), std::string::npos);
  s->callLater("NoSuchMethod", 0);
  EXPECT_EQ(log::count(), 2u);
}

TEST_F(Sequences, DestroyingTheObjectCancelsItsDelayedCallsAndEndsItsSequences) {
  s->tally = std::make_shared<int>(0);
  const std::shared_ptr<int> tally = s->tally;
  const ComponentId owner = s.id();
  s->callRepeating("Repeat", 0, 0.1f);
  s->callLater("Call", 0.5f);
  s->startSequence("Forever");
  frames(12);  // 0.2 s
  ASSERT_GE(*tally, 2) << "the repeat runs while the object lives";
  ASSERT_FALSE(s->steps.empty()) << "and so does the sequence";
  const int before = *tally;
  e.destroy(obj);
  frames(60);  // past the once-call and ten repeats
  EXPECT_FALSE(obj.alive());
  EXPECT_EQ(*tally, before) << "nothing is called on a destroyed object";
  EXPECT_FALSE(e.scheduler().hasDelayedCall(owner));
  EXPECT_EQ(e.scheduler().sequenceCount(), 0u);
}

}  // namespace
