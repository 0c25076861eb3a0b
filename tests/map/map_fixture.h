// A world with the game registered, an empty store, a fixed clock and helpers to open the map.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/l10n/localization.h"
#include "engine/prefs/pref_store.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui.h"
#include "map/menu_popups.h"
#include "map/stage_scene.h"
#include "state/data_controller.h"
#include "state/game_static.h"
#include "shell/ticks.h"
#include "app/game_setup.h"
#include "registry/prefab_pool.h"

// SetUp puts the process-wide state (world, templates, store, language, clock) into a known
// condition and TearDown clears it again. A derived fixture that overrides either must call the
// base version too.
class MapTest : public ::testing::Test {
 protected:
  static inline const std::chrono::system_clock::time_point kNow =
      std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));

  void SetUp() override {
    eng::World::Reset();
    eng::UI::Install();
    eng::Tweens::Install();
    eng::Resources::ClearTemplates();
    eng::Resources::ClearSearchRoots();
    eng::Resources::AddSearchRoot(TETHER_SOURCE_DIR "/assets");
    eng::Audio::SetBackend(std::make_unique<eng::NullAudioBackend>());
    eng::PrefStore::Instance().DeleteAll();
    eng::Screen::Set(1080, 1920, 160.f);
    eng::Localization::Reset();
    // A fatal failure here makes gtest skip the test body, while TearDown still runs.
    ASSERT_TRUE(eng::Localization::LoadDefaultTable());
    eng::Localization::SetCurrentLanguage("English");
    Static::isFirstStageScene = false;
    StageScene::SetClock([] { return kNow; });
    // Comes after the world and the templates have been cleared, so nothing the game registers is
    // wiped again.
    GameSetup({});
    // Most tests want the map without the day's bonus on top; those about it clear this.
    eng::PrefStore::Instance().SetString("daily_bonus_time", std::to_string(NowTicks()));
  }
  void TearDown() override {
    eng::World::Reset();
    eng::Audio::SetBackend(nullptr);
    eng::Resources::ClearTemplates();
    eng::Resources::ClearSearchRoots();
    eng::PrefStore::Instance().DeleteAll();
    eng::Localization::Reset();
    StageScene::SetClock(nullptr);
    Static::isFirstStageScene = true;
  }

  // A frame is 1/60 of a second whatever the real time, so Step(60) is one second of game time.
  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) eng::World::Get().Step(1.0 / 60.0);
  }
  static int64_t NowTicks() { return ticks::FromTime(kNow); }
  // Progress: stages 1..last cleared, each with `stars`.
  static void Clear(int last, int stars = 1) {
    // With last = 0 the loop does not run and the last cleared stage is set to 0.
    for (int s = 1; s <= last; ++s) DataController::Instance().UpdateStageStar(s, stars);
    DataController::Instance().SetLastClearedStage(last);
  }
  // The open popup of type T under `parent`, if any.
  template <class T>
  static T* Open(eng::Object* parent) {
    // A null parent gives null. So does a popup that is closed or waiting to be destroyed, though
    // its object may still be in the tree.
    T* p = parent ? parent->GetComponentInChildren<T>() : nullptr;
    return p && !p->IsClosed() && !p->object()->destroyPending() ? p : nullptr;
  }
  // Gives the new scene three frames before its pointer is read. The result can be null, so
  // callers check it.
  static StageScene* OpenMap() {
    eng::SceneManager::LoadSceneNow("Stage");
    Step(3);
    return Static::Instance().stageScene.get();
  }
  static bool HasChild(eng::Object* parent, const std::string& name) {
    if (!parent) return false;
    // Direct children only, and one already marked for destruction does not count.
    for (auto& c : parent->children())
      if (c->name() == name && !c->destroyPending()) return true;
    return false;
  }
};
