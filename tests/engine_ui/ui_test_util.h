// Shared fixture for the UI tests: a fresh world with the UI installed, a canvas, pointer helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/screen.h"
#include "engine/ui/ui_all.h"

namespace ui_test {

using namespace eng;

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Reset();
    UI::Install();
    // One window pixel per world unit keeps the arithmetic readable.
    Screen::Set(1080, 1920, 160.f);
    EventSystem::SetDragThreshold(10.f);
    Random::Seed(1234);
    canvas = CreateCanvas("Canvas");
  }
  void TearDown() override {
    Log::SetSink(nullptr);
    World::Reset();
  }

  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) World::Get().Step(1.0 / 60.0);
  }
  // Pointer events at world points (queued; dispatched in the next Step).
  static void Push(PointerEvent::Type type, glm::vec2 world, int id = 0) {
    Input::PushPointer({type, id, Screen::WorldToScreen(world)});
  }
  static void Down(glm::vec2 world, int id = 0) { Push(PointerEvent::Type::Down, world, id); }
  static void MoveTo(glm::vec2 world, int id = 0) { Push(PointerEvent::Type::Move, world, id); }
  static void Up(glm::vec2 world, int id = 0) { Push(PointerEvent::Type::Up, world, id); }
  static void Tap(glm::vec2 world) {
    Down(world);
    Up(world);
    Step();
  }
  static Object* HitAt(glm::vec2 world) { return EventSystem::Raycast(Screen::WorldToScreen(world)); }

  // A centred box with an Image at `pos` (anchored position) of `size`.
  static Object* Box(const std::string& name, Object* parent, glm::vec2 pos, glm::vec2 size) {
    Object* o = CreateUIObject(name, parent);
    o->transform().sizeDelta = size;
    o->transform().SetAnchoredPosition(pos);
    o->AddComponent<Image>();
    return o;
  }

  void CaptureErrors() {
    Log::SetSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors.emplace_back(line);
    });
  }

  Object* canvas = nullptr;
  std::vector<std::string> errors;
};

}  // namespace ui_test
