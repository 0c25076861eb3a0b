// Shared fixture: a fresh world with tweens installed, stepped at a fixed 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/time.h"
#include "engine/tween/tw.h"

namespace tween_test {

// Gives the tween tests a world reset before and after each test, a fixed random seed, a frame
// stepper and two string lists. Error lines from the engine land in errors, and callbacks made by
// Note land in log, so tests can check both what happened and in what order.
inline constexpr double kFrame = 1.0 / 60.0;

// Runs a test-supplied function in a chosen frame phase.
class Hook : public eng::Component {
 public:
  std::function<void()> update, lateUpdate;
  void Update() override {
    if (update) update();
  }
  void LateUpdate() override {
    if (lateUpdate) lateUpdate();
  }
};

class TweenTest : public ::testing::Test {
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
    // The sink captures this fixture, so it has to be removed before the fixture is destroyed.
    // Clearing it after the reset still records errors the reset logs.
    eng::Log::SetSink(nullptr);
  }
  static void Frames(int count, double dt = kFrame) {
    for (int i = 0; i < count; ++i) eng::World::Get().Step(dt);
  }
  static eng::Object* Make(const char* name = "obj") { return eng::Object::Create(name); }
  static float X(eng::Object* o) { return o->transform().localPosition().x; }

  std::vector<std::string> errors;
  std::vector<std::string> log;
  std::function<void()> Note(std::string what) {
    // The text is captured by value because the callback runs long after Note has returned.
    return [this, what] { log.push_back(what); };
  }
};

}  // namespace tween_test
