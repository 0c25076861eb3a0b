// The headless frame driver: a fixed clock, the game's step once a frame, the end told once.
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "engine/platform/headless/frame_runner.h"

namespace {

TEST(FrameRunnerTest, RunStepsAtAFixedClockUntilTheGameEndsThenFinishesOnce) {
  eng::headless::FrameRunner runner(0.25);
  std::vector<double> steps;
  int finished = 0;
  eng::FrameDriver& driver = runner;
  driver.Run(
      [&](double dt) {
        steps.push_back(dt);
        return steps.size() < 3;
      },
      [&] { ++finished; });
  EXPECT_EQ(steps, (std::vector<double>{0.25, 0.25, 0.25}));
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(runner.running());
  EXPECT_FALSE(runner.Step());  // an ended run steps no more
  EXPECT_EQ(steps.size(), 3u);
}

TEST(FrameRunnerTest, TheWorldsStepEndsWhenTheGameAsksToQuit) {
  eng::World::Reset();
  eng::headless::FrameRunner runner;
  EXPECT_TRUE(runner.StepFrames(2));
  eng::World::Get().RequestQuit();
  EXPECT_FALSE(runner.Step());
  EXPECT_EQ(runner.framesRun(), 3);
  eng::World::Reset();
}

}  // namespace
