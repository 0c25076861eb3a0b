// A whole run as a player makes it: from the map's black-hole popup into the scene, two boards
// cleared by their solutions, the budget spent on moves that complete nothing, the collapse and
// the result popup, then another run from its play-again button.
#include <gtest/gtest.h>

#include "blackhole_fixture.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "modes/blackhole_popups.h"
#include "state/define.h"
#include "state/game_data.h"
#include "registry/prefab_pool.h"
#include "shell/vx_popup.h"

namespace blackhole_test {
namespace {

eng::Object* FindNamed(eng::Object* o, const std::string& name) {
  if (o->name() == name && o->GetComponent<eng::Button>() && o->activeInHierarchy()) return o;
  for (size_t i = 0; i < o->childCount(); ++i)
    if (eng::Object* hit = FindNamed(o->child(i), name)) return hit;
  return nullptr;
}

class ScriptedRun : public BlackholeTest {
 protected:
  ScriptedRun() { keepMap = true; }
  // A tap on a button of the top popup, by its path under the popup's root.
  void Tap(const char* path) {
    ASSERT_FALSE(VxPopup::listPopup.empty());
    TapObject(VxPopup::listPopup.back()->object()->Find(path));
  }
  void TapObject(eng::Object* button) {
    ASSERT_NE(button, nullptr);
    const glm::vec2 at = eng::Screen::WorldToScreen(glm::vec2(button->transform().position()));
    eng::Input::PushPointer({eng::PointerEvent::Type::Down, 0, at});
    Step();
    eng::Input::PushPointer({eng::PointerEvent::Type::Up, 0, at});
    Step();
  }
};

TEST_F(ScriptedRun, FromTheMapThroughTwoClearsToTheCollapseAndAnotherRun) {
  eng::SceneManager::LoadSceneNow(Define::SCENE_STAGE);
  Step(2);
  StepSeconds(1.0);
  // Whatever the map opened on arrival is dealt with first, as a player would: a gift is collected,
  // anything else closed with the back key.
  for (int i = 0; i < 6 && OpenPopups() > 0; ++i) {
    if (eng::Object* collect = FindNamed(VxPopup::listPopup.back()->object(), "Get"))
      TapObject(collect);
    else
      VxPopup::BackButtonPressed();
    StepSeconds(1.0);
  }
  ASSERT_EQ(OpenPopups(), 0);
  // The map's black-hole button opens the start popup.
  eng::Object* button = nullptr;
  for (const auto& root : eng::World::Get().roots())
    if (!button) button = FindNamed(root.get(), "BlackHole");
  ASSERT_NE(button, nullptr) << "the map's black-hole button";
  TapObject(button);
  StepSeconds(0.5);
  ASSERT_NE(dynamic_cast<StartPopupBlackhole*>(VxPopup::listPopup.back().get()), nullptr);
  StepSeconds(0.5);
  Tap("Panel/Play");
  StepSeconds(1.5);  // fade out, load, fade in
  ASSERT_EQ(eng::SceneManager::activeSceneName(), BlackholeScene::kSceneName);
  ASSERT_NE(board(), nullptr);
  StepSeconds(1.1);

  Solve();
  SetStages(RowStage(6));
  WaitForNextBoard();
  EXPECT_EQ(scene()->blackScore(), 50);
  EXPECT_EQ(GameData::Instance()->moveCount, 7) << "1 left + 6 pairs";
  Solve();
  SetStages(RowStage(4));
  WaitForNextBoard();
  EXPECT_EQ(scene()->blackScore(), 110);
  EXPECT_EQ(GameData::Instance()->moveCount, 5) << "1 left + 4 pairs";
  StepSeconds(1.0);

  for (int k = 0; GameData::Instance()->moveCount > 0; ++k) UselessMove(k % 2 + 1);
  EXPECT_TRUE(scene()->collapsed());
  StepSeconds(BlackholeScene::kResultDelaySeconds + 1.2);
  ASSERT_EQ(OpenPopups(), 1);
  auto* result = dynamic_cast<SuccessPopupBlackhole*>(VxPopup::listPopup.back().get());
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->txtScore->text, "110");
  EXPECT_EQ(result->txtBoards->text, "2");
  EXPECT_EQ(StoredTop(), 110);

  Tap("Panel/PlayAgain");
  StepSeconds(1.5);
  ASSERT_NE(scene(), nullptr);
  StepSeconds(1.1);
  EXPECT_EQ(scene()->blackScore(), 0);
  EXPECT_EQ(scene()->blackScoreTxt->text, "0");
  EXPECT_EQ(GameData::Instance()->moveCount, 5) << "a fresh run: 1 + 4 pairs";
  EXPECT_FALSE(scene()->collapsed());
  EXPECT_EQ(OpenPopups(), 0);
}

}  // namespace
}  // namespace blackhole_test
