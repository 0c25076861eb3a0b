// Background work: results come back on the main thread, at a frame's delivery and never
// inside Start; a cancelled job's result never comes; Stop does not wait on a job that hangs.
#include "engine/ports/background.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/engine.h"
#include "engine/platform/desktop/thread_background_work.h"

namespace {

// The fake needs two Deliver calls for each job: the first runs it, the second hands out its
// result. Here ran goes from 0 to 2 on the first call while seen stays empty, and seen becomes {1,
// 2} on the second.
TEST(FrameBackgroundWork, RunsNextFrameAndDeliversTheFrameAfterInOrder) {
  eng::FrameBackgroundWork work;
  std::vector<int> seen;
  int ran = 0;
  work.Start([&](const eng::CancelFlag&) { ++ran; }, [&] { seen.push_back(1); });
  work.Start([&](const eng::CancelFlag&) { ++ran; }, [&] { seen.push_back(2); });
  EXPECT_EQ(ran, 0);  // nothing runs inside Start
  work.Deliver();
  EXPECT_EQ(ran, 2);
  EXPECT_TRUE(seen.empty());
  work.Deliver();
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(work.pending(), 0u);
}

TEST(FrameBackgroundWork, HeldJobsRunWhenTheTestSaysAndCancelledOnesNeverDeliver) {
  eng::FrameBackgroundWork work;
  work.SetHold(true);
  // The two results add 1 and 10, so the total tells which arrived: 10 means only the second, 11
  // would mean both.
  int delivered = 0;
  const eng::WorkId a = work.Start([](const eng::CancelFlag&) {}, [&] { delivered += 1; });
  work.Start([](const eng::CancelFlag&) {}, [&] { delivered += 10; });
  for (int i = 0; i < 3; ++i) work.Deliver();
  EXPECT_EQ(work.jobsRun(), 0);
  work.RunHeld();
  // The cancel comes after RunHeld, so what has to be dropped is the result of a job that was
  // already let go, not a job still on hold.
  work.Cancel(a);
  work.Deliver();
  EXPECT_EQ(delivered, 10);
  work.Stop(0);
  EXPECT_EQ(work.Start([](const eng::CancelFlag&) {}, nullptr), 0u);
}

TEST(FrameBackgroundWork, ADoneThatCancelsAnotherReadyOneStopsIt) {
  eng::FrameBackgroundWork work;
  eng::WorkId second = 0;
  bool secondDelivered = false;
  // The lambda reads second by reference at delivery, because the id only exists after the next
  // Start. Both results are ready in the same Deliver, so a cancellation has to be honoured
  // between one callback and the next.
  work.Start([](const eng::CancelFlag&) {}, [&] { work.Cancel(second); });
  second = work.Start([](const eng::CancelFlag&) {}, [&] { secondDelivered = true; });
  work.Deliver();
  work.Deliver();
  EXPECT_FALSE(secondDelivered);
}

TEST(FrameBackgroundWork, TheWorldDeliversDuringItsFrame) {
  auto fake = std::make_shared<eng::FrameBackgroundWork>();
  auto old = eng::BackgroundWork::Install(fake);
  eng::World::Reset();
  int result = 0;
  eng::RunInBackground<int>([](const eng::CancelFlag&) { return 42; }, [&](int r) { result = r; });
  // One Step has to count as one delivery: if a Step delivered twice, result would already be 42
  // at the first check.
  eng::World::Get().Step(1 / 60.0);
  EXPECT_EQ(result, 0);
  eng::World::Get().Step(1 / 60.0);
  EXPECT_EQ(result, 42);
  eng::BackgroundWork::Install(old);
}

// Delivers until `done` or a few seconds have passed.
template <class F>
bool DeliverUntil(eng::BackgroundWork& work, F done) {
  // 500 rounds of 10 ms make about 5 s. The condition is evaluated once more on return, so a
  // result from the last round still counts.
  for (int i = 0; i < 500 && !done(); ++i) {
    work.Deliver();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

TEST(ThreadBackgroundWork, RunsOffTheMainThreadAndDeliversOnIt) {
  eng::desktop::ThreadBackgroundWork work;
  const auto main = std::this_thread::get_id();
  // The worker writes ranOn without an atomic. It is read only after delivered is true, so the
  // handover to the main thread must order that write before the read.
  std::thread::id ranOn, deliveredOn;
  bool delivered = false;
  work.Start([&](const eng::CancelFlag&) { ranOn = std::this_thread::get_id(); },
             [&] {
               deliveredOn = std::this_thread::get_id();
               delivered = true;
             });
  EXPECT_FALSE(delivered);  // never inside Start
  ASSERT_TRUE(DeliverUntil(work, [&] { return delivered; }));
  EXPECT_NE(ranOn, main);
  EXPECT_EQ(deliveredOn, main);
  EXPECT_EQ(work.pending(), 0u);
}

TEST(ThreadBackgroundWork, CancelReachesARunningJobAndDropsItsResult) {
  eng::desktop::ThreadBackgroundWork work;
  std::atomic<bool> started{false}, sawCancel{false};
  bool delivered = false;
  const eng::WorkId id = work.Start(
      [&](const eng::CancelFlag& cancel) {
        started = true;
        while (!cancel) std::this_thread::yield();
        sawCancel = true;
      },
      [&] { delivered = true; });
  while (!started) std::this_thread::yield();
  // The wait for started ensures this cancels a job that is running, not one still queued.
  work.Cancel(id);
  bool marker = false;
  work.Start([](const eng::CancelFlag&) {}, [&] { marker = true; });
  ASSERT_TRUE(DeliverUntil(work, [&] { return marker && sawCancel; }));
  // sawCancel is set just before the job returns, so the loop above can end before the job has
  // finished; one more Deliver gives a wrongly kept result a chance to show up.
  work.Deliver();
  EXPECT_FALSE(delivered);
}

TEST(ThreadBackgroundWork, StopGivesAHungJobOnlyTheTimeItWasGiven) {
  auto work = std::make_unique<eng::desktop::ThreadBackgroundWork>();
  // Shared and captured by value, since the worker can still be reading it after the test body has
  // ended.
  auto release = std::make_shared<std::atomic<bool>>(false);
  std::atomic<bool> started{false};
  work->Start(
      [release, &started](const eng::CancelFlag&) {
        started = true;
        while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // ignores its flag
      },
      nullptr);
  while (!started) std::this_thread::yield();
  // release is still false here, so a Stop that waited for the job to finish would hang the test.
  // The same goes for the destructor run by reset below.
  work->Stop(0.05);
  EXPECT_EQ(work->Start([](const eng::CancelFlag&) {}, nullptr), 0u);
  work.reset();
  *release = true;  // the detached worker ends on its own
}

}  // namespace
