// Road map entries: blinds from progress, star totals, line tilt, portraits, jumping to a theme.
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "map/road_map.h"
#include "map_fixture.h"

namespace {

using RoadMap = MapTest;

TEST_F(RoadMap, BlindsFollowTheLastClearedStage) {
  struct Case {
    int last;
    int firstBlinded;  // themes from this one on are covered
  };
  // A theme has 45 stages and opens one ahead of the player: the first covered theme is (last + 1)
  // / 45 + 2, rounded down. For 43 that is 0 + 2, for 44 it is 1 + 2. The 900 stages make 20
  // themes, so 21 means that none is covered.
  const Case cases[] = {{0, 2}, {43, 2}, {44, 3}, {89, 4}, {899, 21}};
  for (const auto& c : cases) {
    SCOPED_TRACE("L=" + std::to_string(c.last));
    // Progress of the previous case is wiped, and the map is opened afresh below so that its
    // entries read the new value.
    eng::PrefStore::Instance().DeleteAll();
    DataController::Instance().SetLastClearedStage(c.last);
    StageScene* scene = OpenMap();
    scene->ShowRoadMap();  // entries count their stars when first shown
    Step();
    for (RoadMapTheme* t : scene->roadmapThemeArray)
      EXPECT_EQ(t->imgBlind->object()->activeSelf(), t->themeNumber >= c.firstBlinded) << "theme " << t->themeNumber;
  }
}

TEST_F(RoadMap, StarTotalsPerThemeAndTilts) {
  for (int s = 1; s <= 45; ++s) DataController::Instance().UpdateStageStar(s, 3);
  // Stages 46 and 90 are the first and last of theme 2, so the total 2 + 1 = 3 fails if either
  // border is off by one.
  DataController::Instance().UpdateStageStar(46, 2);
  DataController::Instance().UpdateStageStar(90, 1);
  DataController::Instance().UpdateStageStar(91, 3);  // theme 3
  DataController::Instance().SetLastClearedStage(91);
  StageScene* scene = OpenMap();
  scene->ShowRoadMap();
  Step();
  EXPECT_EQ(scene->roadmapThemeArray[0]->txtStarCount->text, "135 of 135 stars");
  EXPECT_EQ(scene->roadmapThemeArray[1]->txtStarCount->text, "3 of 135 stars");
  EXPECT_EQ(scene->roadmapThemeArray[2]->txtStarCount->text, "3 of 135 stars");
  EXPECT_EQ(scene->roadmapThemeArray[3]->txtStarCount->text, "0 of 135 stars");
  EXPECT_FLOAT_EQ(scene->roadmapThemeArray[0]->imgLine->transform().localEulerAngles.z, 16.8f);
  // Neighbouring entries tilt in opposite directions: 343.2 is -16.8 degrees written as a positive
  // angle.
  EXPECT_FLOAT_EQ(scene->roadmapThemeArray[1]->imgLine->transform().localEulerAngles.z, 343.2f);
  EXPECT_FLOAT_EQ(scene->roadmapThemeArray[0]->imgPoint->transform().anchoredPosition().x, -164.f);
  EXPECT_FLOAT_EQ(scene->roadmapThemeArray[1]->imgPoint->transform().anchoredPosition().x, -235.f);
}

TEST_F(RoadMap, TappingAThemeScrollsToItsFirstStageAndClosesTheView) {
  Clear(300);
  StageScene* scene = OpenMap();
  scene->ShowRoadMap();
  Step(20);
  // Index 4 is theme 5, whose first stage is 4 * 45 + 1 = 181.
  scene->roadmapThemeArray[4]->OnClickTheme();  // theme 5: stage 181
  // The dark cover goes at once, while the side view still has to slide out. The 60 steps below
  // cover both the slide and the scroll.
  EXPECT_FALSE(scene->panelSideDark->activeSelf());
  Step(60);
  EXPECT_FALSE(scene->SideViewOpen());
  EXPECT_NEAR(scene->stageScroll->horizontalNormalizedPosition(), StageScene::StagePosition(181, 1080.f, nullptr),
              1e-4);
}

TEST_F(RoadMap, AtMostFivePortraits) {
  StageScene* scene = OpenMap();
  RoadMapTheme* entry = scene->roadmapThemeArray[0];
  std::vector<eng::Object*> made;
  for (int i = 0; i < 6; ++i) {
    made.push_back(eng::CreateUIObject("Portrait", scene->canvas));
    // A recognisable position, so a portrait that was left alone can be told from one that was
    // placed.
    made.back()->transform().SetAnchoredPosition({7.f, 7.f});
    entry->AddPortrait(made.back());
  }
  ASSERT_EQ(entry->portraitList.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(made[i]->parent(), entry->imgLine->object());
    // Accepted portraits become children of the line and are spread evenly along y: -90, -45, 0,
    // 45, 90.
    EXPECT_FLOAT_EQ(made[i]->transform().anchoredPosition().y, -90.f + 45.f * i);
  }
  // The sixth is refused without being touched: it keeps its old parent as well as its position.
  EXPECT_EQ(made[5]->parent(), scene->canvas);
  EXPECT_FLOAT_EQ(made[5]->transform().anchoredPosition().y, 7.f);
}

}  // namespace
