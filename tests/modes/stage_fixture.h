// A "Game" scene on a fresh world with a small stage pack in memory and a throw-away preference store.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/board.h"
#include "core/gesture_script.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/l10n/localization.h"
#include "engine/prefs/pref_store.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui.h"
#include "state/data_controller.h"
#include "modes/game_controller.h"
#include "state/game_data.h"
#include "state/game_static.h"
#include "app/game_setup.h"
#include "shell/vx_popup.h"

// Runs each test on the process-wide singletons (world, resources, preferences, popup list), which
// SetUp and TearDown clear so that no test sees another's state. A test calls Play first: it sets
// gc, and board(), Drag and Solve depend on it. The world owns what gc points to, so the pointer
// is good only while that scene lives.
class StageScene : public ::testing::Test {
 protected:
  // Four pairs on 5 x 5; every stage of the little pack is this one.
  static constexpr const char* kStage = "5::0,1,2,3,4;5,10,15,20;6,7,8,9,14,19,24;11,12,13,18,17,16,21,22,23";

  void SetUp() override {
    eng::World::Reset();
    eng::Screen::Set(540, 960, 160);
    eng::UI::Install();
    eng::Tweens::Install();
    eng::Resources::ClearTemplates();
    eng::Resources::ClearSearchRoots();
    eng::Resources::AddSearchRoot(TETHER_SOURCE_DIR "/assets");
    eng::Localization::Reset();
    for (int n : {1, 2, 3, 7, 8, 11, 12, 450, 899, 900}) eng::Resources::RegisterText("Stage/stage_" + std::to_string(n), kStage);
    // The test's name is part of the path, so tests of different names running at the same time do
    // not share a store. Leftovers of an aborted run are removed before the store opens.
    dir = std::filesystem::temp_directory_path() /
          ("tether-stage-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    eng::PrefStore::Instance().Open(dir / "prefs.db");
    eng::PrefStore::Instance().DeleteAll();
    VxPopup::listPopup.clear();
    Static::Instance().Init();
    GameSetup({});
    eng::Localization::SetCurrentLanguage("English");  // not the desktop's language
  }
  void TearDown() override {
    // The scene goes while the store is still open, and the folder goes last, once the store has
    // been closed.
    eng::World::Reset();
    eng::PrefStore::Instance().Close();
    eng::PrefStore::Instance().DeleteAll();
    eng::Resources::ClearTexts();
    eng::Resources::ClearSearchRoots();
    std::filesystem::remove_all(dir);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) eng::World::Get().Step(1.0 / 60);
  }
  // Adding 0.5 rounds to the nearest whole frame instead of cutting off: 0.95 s gives 57.5, so 57
  // frames.
  void Seconds(double s) { Steps(static_cast<int>(s * 60.0 + 0.5)); }
  // Loads "Game" on `stage` and runs its first frames (the game starts one frame in).
  GameController* Play(int stage) {
    StageDataResult loaded = DataController::Instance().LoadNormalStage(stage);
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value;
    // callers have to check for null themselves.
    EXPECT_TRUE(loaded) << loaded.error();
    if (!loaded) return nullptr;
    // The stage has to be in place before the scene loads, because the load is given only the
    // scene's name.
    Static::Instance().stageData = std::move(loaded).value();
    eng::SceneManager::LoadSceneNow("Game");
    Steps(2);
    gc = eng::World::Get().FindComponent<GameController>();
    return gc;
  }
  Board* board() const { return gc ? gc->board.get() : nullptr; }
  // Drags the given solution lines (all of them by default), one gesture each.
  void Drag(const std::string& script) {
    EXPECT_EQ(ReplayGestureText(*board(), script, [](double s) { eng::World::Get().Step(s); }), "");
  }
  void Solve() {
    // Builds one gesture per line: 5,10,15,20 becomes press 5, drag 10, drag 15, drag 20, end,
    // release.
    std::string script;
    for (const auto& line : board()->stageData().lines) {
      script += "press " + std::to_string(line[0]) + "\n";
      for (size_t i = 1; i < line.size(); ++i) script += "drag " + std::to_string(line[i]) + "\n";
      script += "end\nrelease\n";
    }
    Drag(script);
  }
  void BackKey() {
    eng::Input::PushKeyDown(eng::Key::Back);
    eng::Input::PushKeyUp(eng::Key::Back);
  }
  template <class T>
  T* Top() {
    // Null both when no popup is open and when the topmost one, the last in the list, is not a T.
    return VxPopup::listPopup.empty() ? nullptr : dynamic_cast<T*>(VxPopup::listPopup.back().get());
  }

 public:
  std::filesystem::path dir;
  GameController* gc = nullptr;
};
