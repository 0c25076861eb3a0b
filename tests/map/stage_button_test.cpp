// Stage buttons: the four states from progress, relabelling of the recycled groups, taps.
#include <set>

#include "engine/input.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "map/stage_button.h"
#include "map_fixture.h"

namespace {

using StageButtons = MapTest;

// One row of the state table. A stage is open up to last + 1: with last = 30, stage 31 is open and
// 32 is locked. The stars are stored before the button reads them, and they count only for an open
// stage.
struct StateCase {
  int last, stage, stars;
  bool open;
  const char* face;
  const char* starSprite;  // null: the star image is hidden
};

TEST_F(StageButtons, StateFollowsLastClearedAndStars) {
  const StateCase cases[] = {
      {0, 1, 0, true, "Sprites/stage_circle", nullptr},      // fresh install: only stage 1
      {0, 2, 0, false, "Sprites/stage_locked", nullptr},
      {30, 31, 0, true, "Sprites/stage_circle", nullptr},    // first button of page 1
      {30, 32, 0, false, "Sprites/stage_locked", nullptr},
      {5, 3, 1, true, "Sprites/stage_circle", "Sprites/stars_1"},
      {5, 3, 2, true, "Sprites/stage_circle", "Sprites/stars_2"},
      {5, 3, 3, true, "Sprites/stage_glow", "Sprites/stars_3"},
      {2, 9, 3, false, "Sprites/stage_locked", nullptr},      // stars stored past the open range stay hidden
  };
  eng::Object* canvas = eng::CreateCanvas("Canvas");
  // One button serves all the cases, as a recycled one does on the map, so SetStage has to
  // overwrite everything the previous case left, such as a star image that must now be hidden.
  UIStageButton* b = eng::Instantiate(UIStageButton::Template(), canvas)->GetComponent<UIStageButton>();
  for (const auto& c : cases) {
    SCOPED_TRACE("L=" + std::to_string(c.last) + " stage=" + std::to_string(c.stage));
    eng::PrefStore::Instance().DeleteAll();
    DataController::Instance().SetLastClearedStage(c.last);
    DataController::Instance().UpdateStageStar(c.stage, c.stars);
    // SetStage reads the progress when it is called, so it has to come after the writes above.
    b->SetStage(c.stage);
    EXPECT_EQ(b->isOpened, c.open);
    EXPECT_EQ(b->object()->name(), "Stage " + std::to_string(c.stage));
    EXPECT_EQ(b->txtStage->text, std::to_string(c.stage));
    EXPECT_TRUE(b->txtStage->object()->activeSelf()) << "a locked stage still shows its number";
    // Compares two truths: the alpha is below 0.6 exactly when the stage is locked.
    EXPECT_EQ(b->txtStage->color.a < 0.6f, !c.open) << "dimmed while locked";
    EXPECT_EQ(b->imgCircle->texture, c.face);
    EXPECT_EQ(b->imgStar->object()->activeSelf(), c.starSprite != nullptr);
    if (c.starSprite) {
      EXPECT_EQ(b->imgStar->texture, c.starSprite);
    }
  }
}

TEST_F(StageButtons, GroupMovesAndRelabelsOnlyForANewPage) {
  eng::Object* canvas = eng::CreateCanvas("Canvas");
  StageButtonGroup* g = StageButtonGroup::Create(canvas, "G", UIStageButton::Template(), nullptr);
  ASSERT_EQ(g->buttons.size(), 30u);
  g->SetGroupIndex(2);
  // A page is 1750 units wide, so page 2 starts at 3500.
  EXPECT_FLOAT_EQ(g->transform().localPosition().x, 2 * 1750.f);
  // Pages count from 0 and hold 30 stages, so page 2 runs from 2 * 30 + 1 = 61 to 90.
  for (int i = 0; i < 30; ++i) EXPECT_EQ(g->buttons[i]->stage, 61 + i);
  EXPECT_FALSE(g->buttons[0]->isOpened);
  // Same page again: storage is not read, so the progress made meanwhile does not show yet.
  Clear(70);
  g->SetGroupIndex(2);
  EXPECT_FALSE(g->buttons[0]->isOpened);
  // Leaving the page and coming back makes the group read the storage again. With 70 stages
  // cleared, stage 61 is then open.
  g->SetGroupIndex(3);
  EXPECT_EQ(g->buttons[0]->stage, 91);
  g->SetGroupIndex(2);
  EXPECT_TRUE(g->buttons[0]->isOpened);
}

TEST_F(StageButtons, MapPlacesTheThreeGroupsAroundThePage) {
  StageScene* scene = OpenMap();
  ASSERT_NE(scene, nullptr);
  struct Case {
    int page;
    int groups[3];
  };
  // Group g takes only pages whose remainder by 3 is g, so one page further moves a single group:
  // from page 1 to page 2, group 0 jumps from page 0 to 3 while the others stay. At the ends the
  // three pages stop at 0 to 2 and 27 to 29.
  const Case cases[] = {{0, {0, 1, 2}}, {1, {0, 1, 2}}, {2, {3, 1, 2}}, {14, {15, 13, 14}}, {28, {27, 28, 29}},
                        {29, {27, 28, 29}}};
  for (const auto& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.page));
    // Aims at the middle of the page, for page 2 stage 75 of 61 to 90, well away from the borders
    // where the neighbouring page would take over.
    scene->ScrollToStage(c.page * 30 + 15, true);
    Step(12);
    for (int g = 0; g < 3; ++g) {
      EXPECT_EQ(scene->stageButtonGroups[g]->positionIndex, c.groups[g]);
      EXPECT_FLOAT_EQ(scene->stageButtonGroups[g]->transform().localPosition().x, c.groups[g] * 1750.f);
      EXPECT_EQ(scene->stageButtonGroups[g]->buttons[0]->stage, c.groups[g] * 30 + 1);
    }
  }
}

TEST_F(StageButtons, FlingAcrossTheStripRecyclesTheSameNinetyButtons) {
  StageScene* scene = OpenMap();
  std::set<UIStageButton*> before;
  for (auto* g : scene->stageButtonGroups)
    for (auto& b : g->buttons) before.insert(b.get());
  ASSERT_EQ(before.size(), 90u);
  for (int i = 0; i < 8; ++i) {
    // A quick drag to the left, released while moving: inertia carries the strip on.
    eng::Input::PushPointer({eng::PointerEvent::Type::Down, 0, eng::Screen::WorldToScreen({300.f, 0.f})});
    Step();
    // Four moves of 150 units take the pointer from 300 to -300. The Step after each spreads them
    // over frames, which gives the drag a speed to carry on with.
    for (int k = 1; k <= 4; ++k) {
      eng::Input::PushPointer({eng::PointerEvent::Type::Move, 0, eng::Screen::WorldToScreen({300.f - 150.f * k, 0.f})});
      Step();
    }
    eng::Input::PushPointer({eng::PointerEvent::Type::Up, 0, eng::Screen::WorldToScreen({-300.f, 0.f})});
    Step(40);
  }
  // Makes sure that the strip really travelled; otherwise the unchanged set of buttons below would
  // prove nothing.
  EXPECT_GT(scene->stageScroll->horizontalNormalizedPosition(), 0.05f);
  std::vector<UIStageButton*> after;
  // The flag true also collects inactive buttons, so an extra one that was made and hidden would
  // be found.
  scene->canvas->GetComponentsInChildren<UIStageButton>(after, true);
  EXPECT_EQ(std::set<UIStageButton*>(after.begin(), after.end()), before);
  // The page under the view is one of the three shown.
  const int page = std::abs(static_cast<int>(scene->stagePanel->transform().localPosition().x / 1750.f));
  // Exactly one group, since two with the same positionIndex would lie on top of each other.
  int shown = 0;
  for (auto* g : scene->stageButtonGroups) shown += g->positionIndex == page;
  EXPECT_EQ(shown, 1);
}

TEST_F(StageButtons, LockedTapShakesAndSaysWhatOpensItOpenTapOpensItsStage) {
  StageScene* scene = OpenMap();
  // Clears the chosen stage, so a value left by an earlier test cannot pass for the result of a
  // tap.
  Static::Instance().stageData = {};
  UIStageButton* second = scene->ButtonOf(2);
  ASSERT_NE(second, nullptr);
  const glm::vec3 rest = second->transform().localPosition();
  second->Open();
  EXPECT_EQ(Static::Instance().stageData.stage, 0) << "nothing opens";
  EXPECT_FLOAT_EQ(second->transform().localScale.x, 1.f);
  ASSERT_NE(scene->lockedNote(), nullptr);
  // The note names the stage before the tapped one, here 2 - 1.
  EXPECT_EQ(scene->lockedNote()->GetComponentInChildren<eng::Text>()->text, "Clear stage 1 first");
  // Six steps land in the middle of the shake, when the button is off its rest position. The long
  // wait below outlasts both the shake and the note.
  Step(6);
  EXPECT_NE(second->transform().localPosition().x, rest.x) << "a short shake";
  Step(120);
  EXPECT_EQ(scene->lockedNote(), nullptr) << "the note goes by itself";
  EXPECT_NEAR(second->transform().localPosition().x, rest.x, 0.01f);
  // Stage 1 is open without any progress, so the same call that only shook stage 2 now sets the
  // stage to play.
  scene->ButtonOf(1)->Open();
  EXPECT_EQ(Static::Instance().stageData.stage, 1);
}

}  // namespace
