// A port with a result for the main thread wakes the frame driver: the frame-sliced background
// work when a job is started and again once it has run (a delayed one reports when it is due),
// the desktop's threads when a job ends, curl when an answer is in. A delayed frame-sliced job's time
// reaches the pacing through the world. The wake comes before the
// result is delivered, so an idle driver's next frame finds it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/engine.h"
#include "engine/pacing.h"
#include "engine/platform/desktop/curl_network.h"
#include "engine/platform/desktop/thread_background_work.h"
#include "engine/ports/background.h"
#include "engine/ports/frame.h"
#include "engine/time.h"
#include "services/loopback_server.h"

namespace {

using namespace std::chrono_literals;

std::atomic<int> wakes{0};
void CountWake() { ++wakes; }

class Wake : public ::testing::Test {
 protected:
  void SetUp() override {
    wakes = 0;
    eng::SetFrameWaker(&CountWake);
  }
  void TearDown() override { eng::SetFrameWaker(nullptr); }
  // Polls without delivering until a wake came (or 5 s).
  static bool WokenWithin5s() {
    for (int i = 0; i < 500 && wakes == 0; ++i) std::this_thread::sleep_for(10ms);
    return wakes > 0;
  }
};

TEST_F(Wake, FrameBackgroundWorkWakesToRunAndAgainToDeliverAndSaysWhenADelayIsDue) {
  eng::FrameBackgroundWork work;
  bool done = false;
  work.Start([](const eng::CancelFlag&) {}, [&] { done = true; });
  EXPECT_EQ(wakes, 1);  // runs at the next frame
  work.Deliver();
  EXPECT_EQ(wakes, 2);  // ran: delivered at the next
  work.Deliver();
  EXPECT_TRUE(done);
  EXPECT_EQ(wakes, 2);  // nothing left, no more frames asked for

  EXPECT_FALSE(work.nextDueIn());
  work.StartAfter(30, [](const eng::CancelFlag&) {}, nullptr);
  EXPECT_EQ(wakes, 2);  // a delay is not a wake: the world tells its time to the pacing instead
  work.Deliver();
  ASSERT_TRUE(work.nextDueIn());
  EXPECT_NEAR(*work.nextDueIn(), 30, 0.5);
}

TEST_F(Wake, TheWorldTellsThePacingWhenADelayedJobIsDue) {
  eng::World::Reset();
  auto work = std::make_shared<eng::FrameBackgroundWork>();
  auto old = eng::BackgroundWork::Install(work);
  work->StartAfter(2, [](const eng::CancelFlag&) {}, nullptr);
  eng::Pacing::Take();
  eng::World::Get().Step(1.0 / 60);
  EXPECT_NEAR(eng::Pacing::Take().dueIn, 2, 0.1);
  eng::BackgroundWork::Install(old);
  eng::World::Reset();
}

TEST_F(Wake, AThreadsJobWakesTheDriverBeforeItIsDelivered) {
  eng::desktop::ThreadBackgroundWork work;
  bool done = false;
  work.Start([](const eng::CancelFlag&) {}, [&] { done = true; });
  ASSERT_TRUE(WokenWithin5s());
  work.Deliver();
  EXPECT_TRUE(done);  // the wake came once the result was there to take
  work.Stop(1);
}

TEST_F(Wake, ACurlAnswerWakesTheDriverBeforeItIsDelivered) {
  LoopbackServer server;
  server.server.Get("/a", [](const httplib::Request&, httplib::Response& res) { res.set_content("a", "text/plain"); });
  eng::desktop::CurlNetwork net;
  bool done = false;
  net.Send({.url = server.Url("/a")}, [&](eng::NetResponse r) { done = r.ok; });
  ASSERT_TRUE(WokenWithin5s());
  net.Deliver();
  EXPECT_TRUE(done);
  net.Stop();
}

}  // namespace
