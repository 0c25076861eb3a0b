// Shared fixture for the visual toolkit: a fresh world with tweens, stepped at a fixed 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/time.h"
#include "engine/tween/tw.h"
#include "engine/ui/ui.h"

namespace fx_test {

inline constexpr double kFrame = 1.0 / 60.0;

class FxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::World::Reset();
    eng::Tweens::Install();
    eng::Random::Seed(1);
    eng::Log::SetSink([this](eng::LogLevel level, std::string_view line) {
      if (level == eng::LogLevel::Error) errors.emplace_back(line);
    });
  }
  void TearDown() override {
    eng::World::Reset();
    eng::Log::SetSink(nullptr);
  }
  static void Frames(int count, double dt = kFrame) {
    for (int i = 0; i < count; ++i) eng::World::Get().Step(dt);
  }
  std::vector<std::string> errors;
};

}  // namespace fx_test
