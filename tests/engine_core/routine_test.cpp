// Routine waits: next frame, end of frame, scaled and real seconds, conditions, and stopping.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/time.h"

using namespace eng;

namespace {

// Checks routine waits by starting small coroutines on an empty component, which serves only as
// their owner, and stepping the world a known number of frames. The routines report through
// pointers to locals of the test, so those must outlive any step that can resume them. A routine
// runs up to its first wait inside StartRoutine, which is why counts are one higher than the
// number of frames stepped.
struct Host : Component {};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Reset();
    host = Object::Create("host")->AddComponent<Host>();
  }
  void TearDown() override { World::Reset(); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) World::Get().Step(1.0 / 60);
  }
  Host* host = nullptr;
};

Routine Record(std::vector<long long>* frames, int waits) {
  frames->push_back(Time::frameCount());
  for (int i = 0; i < waits; ++i) {
    co_await NextFrame();
    frames->push_back(Time::frameCount());
  }
}

TEST_F(RoutineTest, RunsAtOnceThenOncePerFrame) {
  std::vector<long long> frames;
  host->StartRoutine(Record(&frames, 3));
  EXPECT_EQ(frames, (std::vector<long long>{0}));
  // Two steps more than the three waits, to show that a finished routine is not resumed.
  Steps(5);
  EXPECT_EQ(frames, (std::vector<long long>{0, 1, 2, 3}));
}

Routine WaitFor(double seconds, bool real, double* firedAt) {
  if (real)
    co_await WaitRealSeconds(seconds);
  else
    co_await WaitSeconds(seconds);
  *firedAt = real ? Time::realtimeExact() : Time::timeExact();
}

TEST_F(RoutineTest, ScaledAndRealSeconds) {
  // At 1/60 s a frame, 0.5 s takes 30 frames, or 60 at half scale; one frame less must not fire.
  // At scale 0 the scaled wait never ends, while the real one still fires after 30 frames, as real
  // time here advances by the step given to the world.
  struct Case {
    float scale;
    bool real;
    double wait;
    int frames;
    bool fired;
  } cases[] = {
      {1.f, false, 0.5, 29, false}, {1.f, false, 0.5, 30, true},   {0.5f, false, 0.5, 59, false},
      {0.5f, false, 0.5, 60, true}, {0.f, false, 0.1, 100, false}, {0.f, true, 0.5, 30, true},
  };
  for (const auto& c : cases) {
    // Drops a routine still waiting from the previous case before the next step, since it points
    // at that iteration's firedAt.
    World::Reset();
    host = Object::Create("host")->AddComponent<Host>();
    Time::SetTimeScale(c.scale);
    double firedAt = -1;
    host->StartRoutine(WaitFor(c.wait, c.real, &firedAt));
    Steps(c.frames);
    EXPECT_EQ(firedAt >= 0, c.fired) << "scale " << c.scale << " real " << c.real << " frames " << c.frames;
  }
}

TEST_F(RoutineTest, ZeroSecondsStillWaitsForNextFrame) {
  double firedAt = -1;
  host->StartRoutine(WaitFor(0, false, &firedAt));
  EXPECT_LT(firedAt, 0);
  Steps(1);
  EXPECT_GE(firedAt, 0);
}

Routine UntilFlag(const bool* flag, int* hits) {
  // The lambda captures the pointer, not the value, so each check sees the flag as it is then.
  co_await WaitUntil([flag] { return *flag; });
  ++*hits;
}

TEST_F(RoutineTest, ConditionIsCheckedEachFrame) {
  bool flag = false;
  int hits = 0;
  host->StartRoutine(UntilFlag(&flag, &hits));
  Steps(3);
  EXPECT_EQ(hits, 0);
  flag = true;
  Steps(1);
  EXPECT_EQ(hits, 1);
}

Routine Forever(int* ticks) {
  for (;;) {
    ++*ticks;
    co_await NextFrame();
  }
}

TEST_F(RoutineTest, StopsWithItsObjectOrOnRequest) {
  int a = 0, b = 0, c = 0;
  host->StartRoutine(Forever(&a));
  auto* other = Object::Create("other")->AddComponent<Host>();
  RoutineHandle h = other->StartRoutine(Forever(&b));
  auto* third = Object::Create("third")->AddComponent<Host>();
  third->StartRoutine(Forever(&c));
  // Each counter is now 3: one tick at the start and one per frame.
  Steps(2);
  Destroy(host->object());
  h.Stop();
  third->object()->SetActive(false);
  Steps(3);
  EXPECT_EQ(a, 4);  // the deferred destroy lets it run once more in that frame
  EXPECT_EQ(b, 3);
  EXPECT_EQ(c, 3);
  EXPECT_FALSE(h.running());
  third->object()->SetActive(true);
  Steps(2);
  EXPECT_EQ(c, 3) << "deactivation ends a routine for good";
}

Routine Throws(bool atOnce) {
  // The co_await makes this a coroutine even when it is skipped, so the throw happens inside the
  // routine and not in the caller's expression.
  if (!atOnce) co_await NextFrame();
  throw std::runtime_error("boom");
}

// Contained where exceptions exist: the failure is logged, the frame and other routines go on.
TEST_F(RoutineTest, AFailingRoutineIsLoggedNotFatal) {
  std::vector<std::string> log;
  Log::SetSink([&](LogLevel, std::string_view line) { log.emplace_back(line); });
  int ticks = 0;
  host->StartRoutine(Forever(&ticks));
  host->StartRoutine(Throws(true));
  host->StartRoutine(Throws(false));
  EXPECT_NO_THROW(Steps(2));
  // The sink refers to the local log, so it is removed before that goes out of scope.
  Log::SetSink(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"routine failed: boom", "routine failed: boom"}));
  EXPECT_EQ(ticks, 3);
}

}  // namespace
