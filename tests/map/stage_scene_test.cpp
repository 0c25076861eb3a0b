// The stage map: where ScrollToStage lands, the start-up popups and buttons, the language, the back key.
#include "shell/key_focus.h"
#include <cmath>

#include "engine/input.h"
#include "engine/l10n/localization.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "map_fixture.h"
#include "state/game_data.h"
#include "modes/theme_backdrop.h"

namespace {

using StageMap = MapTest;

// The stored choice speaks from the first scene: the title and a stage launched from the command line,
// not only the map (which used to be the one place it was applied).
TEST_F(StageMap, TheStoredLanguageAppliesFromTheBoot) {
  eng::PrefStore::Instance().SetString("language", "German");
  GameSetup({});
  EXPECT_EQ(eng::Localization::CurrentLanguage(), "German");
  eng::PrefStore::Instance().SetString("language", "Klingon");  // unknown: the language stays
  GameSetup({});
  EXPECT_EQ(eng::Localization::CurrentLanguage(), "German");
}

// "My stage" brings the next stage to play back into the middle from wherever the strip was.
TEST_F(StageMap, MyStageScrollsBackToTheNextStageToPlay) {
  Clear(40);
  StageScene* scene = OpenMap();
  ASSERT_NE(scene, nullptr);
  scene->ScrollToStage(700, true);
  Step(12);
  std::function<eng::Object*(eng::Object*)> find = [&](eng::Object* o) -> eng::Object* {
    if (o->name() == "MyStage") return o;
    for (const auto& c : o->children())
      if (eng::Object* f = find(c.get())) return f;
    return nullptr;
  };
  eng::Object* button = find(scene->object());
  ASSERT_NE(button, nullptr);
  KeyFocus::Press(button);
  Step(60);  // the 0.8 s scroll
  EXPECT_EQ(scene->focusStage, 41);
  UIStageButton* b = scene->ButtonOf(41);
  ASSERT_NE(b, nullptr);
  EXPECT_NEAR(b->transform().position().x, scene->stageScroll->transform().TransformPoint({0.f, 0.f, 0.f}).x, 1.f);
}

// Stages at the ends of the strip cannot be centred, so the view stops at normalised position 0 or
// 1; for the rest the button itself is measured against the middle of the view. Stage 901 expects
// the same end as 900.
TEST_F(StageMap, ScrollToStageCentresTheButtonOrStopsAtAnEnd) {
  StageScene* scene = OpenMap();
  ASSERT_NE(scene, nullptr);
  const float viewCentre = scene->stageScroll->transform().TransformPoint({0.f, 0.f, 0.f}).x;
  struct Case {
    int stage;
    float position;  // < 0: the button sits in the middle of the view
  };
  const Case cases[] = {{1, 0.f}, {30, -1.f}, {31, -1.f}, {450, -1.f}, {900, 1.f}, {901, 1.f}};
  for (const auto& c : cases) {
    SCOPED_TRACE("stage " + std::to_string(c.stage));
    scene->ScrollToStage(c.stage, true);
    Step(12);
    const float x = scene->stageScroll->horizontalNormalizedPosition();
    if (c.position >= 0.f) {
      EXPECT_NEAR(x, c.position, 1e-5);
      continue;
    }
    UIStageButton* b = scene->ButtonOf(c.stage);
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(b->transform().position().x, viewCentre, 0.5f);
  }
}

// The colour index is read before any Step, so it must come from the destination and not from
// where the strip is: a position of 0.49 would give 0.49 * 20 = 9.8, cut to 9. The movement itself
// takes time, still short of 0.45 after 12 steps and at its goal after 62.
TEST_F(StageMap, LongScrollUsesTheSlowTweenAndSetsTheDestinationColoursAtOnce) {
  StageScene* scene = OpenMap();
  scene->ScrollToStage(450, false);
  EXPECT_EQ(scene->bgColorIndex, static_cast<int>(StageScene::StagePosition(450, 1080.f, nullptr) * 20.f));
  Step(12);
  EXPECT_LT(scene->stageScroll->horizontalNormalizedPosition(), 0.45f);
  Step(50);
  EXPECT_NEAR(scene->stageScroll->horizontalNormalizedPosition(), StageScene::StagePosition(450, 1080.f, nullptr),
              1e-4);
}

TEST_F(StageMap, FreshInstallShowsStageOneTenHintsDailyBonusNoRating) {
  eng::PrefStore::Instance().DeleteAll();
  // The flag outlives a single map, so it is set by hand; this has to happen before OpenMap, which
  // has cleared it by the time it returns.
  Static::isFirstStageScene = true;
  StageScene* scene = OpenMap();
  EXPECT_FALSE(Static::isFirstStageScene);
  EXPECT_EQ(scene->txtHintCount->text, "X 10  +");
  EXPECT_FLOAT_EQ(scene->stageScroll->horizontalNormalizedPosition(), 0.f);
  EXPECT_EQ(Open<RatingPopup>(scene->uiPopup), nullptr);
  EXPECT_NE(Open<DailyBonusPopup>(scene->uiPopup), nullptr);
}

TEST_F(StageMap, RatingOnlyAfterStageTwentyOnALaterVisitAndOnce) {
  struct Case {
    int last;
    bool firstVisit;
    int didShow;
    bool shown;
  };
  const Case cases[] = {{21, false, 0, true}, {20, false, 0, false}, {21, true, 0, false}, {21, false, 1, false},
                        {900, false, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("L=" + std::to_string(c.last) + (c.firstVisit ? " first visit" : "") +
                 " did_show_rate=" + std::to_string(c.didShow));
    // Each row needs its own wipe: the first row leaves did_show_rate at 1, and with that still
    // stored the last row's popup would stay closed.
    eng::PrefStore::Instance().DeleteAll();
    Clear(c.last);
    if (c.didShow) eng::PrefStore::Instance().SetInt("did_show_rate", 1);
    Static::isFirstStageScene = c.firstVisit;
    StageScene* scene = OpenMap();
    EXPECT_EQ(Open<RatingPopup>(scene->uiPopup) != nullptr, c.shown);
    // Counted as shown as soon as it opens.
    EXPECT_EQ(eng::PrefStore::Instance().GetInt("did_show_rate", 0), c.shown || c.didShow ? 1 : 0);
  }
}

TEST_F(StageMap, DailyBonusAfterMoreThanExactlyOneDay) {
  const int64_t hour = ticks::kPerSecond * 3600;
  struct Case {
    std::string stored;  // empty: missing
    bool shown;
  };
  // The times are fixed before the loop runs, so the exact-day row needs the clock to stand still
  // until the map has opened: one tick later the age is a day plus one tick, which the next row
  // expects to open the popup.
  const Case cases[] = {
      {"", true},
      {std::to_string(NowTicks() - ticks::kPerDay), false},      // exactly one day: not yet
      {std::to_string(NowTicks() - ticks::kPerDay - 1), true},   // one tick more
      {std::to_string(NowTicks() - 23 * hour), false},
      {std::to_string(NowTicks() - 25 * hour), true},
      {"yesterday", true},                                       // not a whole number: never taken
      {std::to_string(NowTicks()) + ".5", true},
      {std::to_string(NowTicks() + hour), false},                // a clock set back keeps it closed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("stored '" + c.stored + "'");
    eng::PrefStore::Instance().DeleteAll();
    if (!c.stored.empty()) eng::PrefStore::Instance().SetString("daily_bonus_time", c.stored);
    StageScene* scene = OpenMap();
    EXPECT_EQ(Open<DailyBonusPopup>(scene->uiPopup) != nullptr, c.shown);
  }
}

TEST_F(StageMap, StoredLanguageAppliesWhenKnownAndFirstStartStoresTheCurrentOne) {
  struct Case {
    std::string stored;  // empty: missing
    std::string current, storedAfter;
  };
  const Case cases[] = {{"Japanese", "Japanese", "Japanese"},
                        {"ja-JP", "Japanese", "ja-JP"},       // a region part is ignored
                        {"Klingon", "English", "Klingon"},    // unknown: both stay as they are
                        {"", "English", "English"}};
  for (const auto& c : cases) {
    SCOPED_TRACE("stored '" + c.stored + "'");
    eng::PrefStore::Instance().DeleteAll();
    // The current language carries over from row to row: the ja-JP row leaves Japanese, and
    // without this reset the Klingon row would end in Japanese instead of English.
    eng::Localization::SetCurrentLanguage("English");
    if (!c.stored.empty()) eng::PrefStore::Instance().SetString("language", c.stored);
    OpenMap();
    EXPECT_EQ(eng::Localization::CurrentLanguage(), c.current);
    EXPECT_EQ(eng::PrefStore::Instance().GetString("language"), c.storedAfter);
  }
}

TEST_F(StageMap, BackKeyClosesTheSideViewBeforeAskingToQuit) {
  StageScene* scene = OpenMap();
  scene->ShowRoadMap();
  Step(30);
  EXPECT_TRUE(scene->SideViewOpen());
  EXPECT_NEAR(scene->panelSide->transform().anchoredPosition().x, StageScene::kSideOpenX, 0.01f);
  eng::Input::PushKeyUp(eng::Key::Back);
  Step();
  // One step after the key the dark cover is already gone while the panel still has its slide to
  // do, which is why SideViewOpen is checked 30 steps later. The key was used up here, so no quit
  // popup may open.
  EXPECT_FALSE(scene->panelSideDark->activeSelf());
  EXPECT_EQ(Open<QuitGamePopup>(scene->uiPopup), nullptr);
  Step(30);
  EXPECT_FALSE(scene->SideViewOpen());
  EXPECT_NEAR(scene->panelSide->transform().anchoredPosition().x, StageScene::kSideClosedX, 0.01f);
  eng::Input::PushKeyUp(eng::Key::Back);
  Step();
  EXPECT_NE(Open<QuitGamePopup>(scene->uiPopup), nullptr);
}

TEST_F(StageMap, KeysMoveTheFocusAndScrollTheStrip) {
  Clear(100);
  eng::PrefStore::Instance().SetInt("did_show_rate", 1);  // no popup over the map: keys go to the map
  StageScene* scene = OpenMap();
  Step(10);
  EXPECT_EQ(scene->focusStage, 101);
  auto press = [](eng::Key k) {
    eng::Input::PushKeyDown(k);
    Step();
  };
  press(eng::Key::Right);  // the first key only shows the focus
  EXPECT_TRUE(scene->FocusShown());
  EXPECT_EQ(scene->focusStage, 101);
  press(eng::Key::Right);
  EXPECT_EQ(scene->focusStage, 102);
  // Each PageUp goes back 30 stages: 102 - 3 * 30 = 12.
  press(eng::Key::PageUp);
  press(eng::Key::PageUp);
  press(eng::Key::PageUp);
  EXPECT_EQ(scene->focusStage, 12);
  press(eng::Key::Home);
  EXPECT_EQ(scene->focusStage, 1);
  press(eng::Key::Left);
  EXPECT_EQ(scene->focusStage, 1);
  // End goes to the stage after the last cleared one, here 101, and not to the end of the strip;
  // the 60 steps give the scroll time to arrive before the button is measured.
  press(eng::Key::End);
  Step(60);
  EXPECT_EQ(scene->focusStage, 101);
  UIStageButton* b = scene->ButtonOf(101);
  ASSERT_NE(b, nullptr);
  const float centre = scene->stageScroll->transform().TransformPoint({0.f, 0.f, 0.f}).x;
  EXPECT_NEAR(b->transform().position().x, centre, 1.f);

  const float before = scene->stageScroll->horizontalNormalizedPosition();
  eng::Input::PushWheel(-2.f);  // towards the user: later stages
  Step(30);
  // The normalised position runs from 0 to 1 over the part of the strip that does not fit in the
  // view, so multiplying by that width turns the difference back into canvas units; a wheel value
  // of -2 must make two wheel steps.
  const float range = StageStrip::kWidth - scene->stageScroll->transform().size().x;
  EXPECT_NEAR((scene->stageScroll->horizontalNormalizedPosition() - before) * range, 2 * StageScene::kWheelStep, 1.f);
}

// The three hints are added here through GameData, so what is checked is that UpdateHintCount
// reads the count again: 10 + 3 gives 13.
TEST_F(StageMap, DailyBonusTakesThreeHintsAndShowsThem) {
  StageScene* scene = OpenMap();
  GameData::Instance()->SetHintCount(GameData::Instance()->HintCount() + 3);
  scene->UpdateHintCount();
  EXPECT_EQ(scene->txtHintCount->text, "X 13  +");
}

}  // namespace

namespace {

TEST_F(StageMap, AWideWindowWidensTheStripAndKeepsItCovered) {
  StageScene* scene = OpenMap();
  struct Shape {
    int w, h;
    float units;  // canvas units across
  };
  // A landscape desktop, a very wide window, four times as wide as high, and wider still (clamped).
  const Shape shapes[] = {{1920, 1080, 3413.f}, {1920, 500, 7373.f}, {2000, 500, 7680.f}, {3000, 500, 7680.f}};
  for (const Shape& shape : shapes) {
    eng::Screen::Set(shape.w, shape.h, 96.f);
    Step(3);
    const float w = scene->stageScroll->transform().size().x;
    EXPECT_NEAR(w, shape.units, 1.f);
    for (int stage : {1, 450, 600, 900}) {
      SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h) + " stage " + std::to_string(stage));
      scene->ScrollToStage(stage, true);
      Step(12);
      // Every page the view touches has its buttons, and the theme pictures reach both edges.
      const float left = scene->stageScroll->horizontalNormalizedPosition() * (StageStrip::kWidth - w);
      std::vector<float> seen{left + w - 1.f};
      for (float x = left + 1.f; x < left + w; x += StageStrip::kPageWidth * 0.5f) seen.push_back(x);
      for (float x : seen) {
        const int page = static_cast<int>(x / StageStrip::kPageWidth);
        bool shown = false;
        for (auto* g : scene->stageButtonGroups) shown |= g->positionIndex == page;
        EXPECT_TRUE(shown) << "page " << page;
      }
      const float themeLeft = scene->themeScroll->horizontalNormalizedPosition() *
                              (ThemeContainer::kPictureWidth * ThemeContainer::kThemes - w);
      for (float x : {themeLeft + 1.f, themeLeft + w * 0.5f, themeLeft + w - 1.f})
        EXPECT_NE(scene->themeContainer->FindChild(ThemeContainer::ChildName(static_cast<int>(x / 1536.f))), nullptr)
            << "picture under x " << x;
    }
  }
}

}  // namespace

namespace {

// Widening the window at the strip's start (the first stages, as a fresh player sees them) adds
// button groups; each must get its page at once, or the new ones lie unlabelled over the first page.
TEST_F(StageMap, GroupsAddedByAWiderWindowAtTheStartGetTheirPages) {
  StageScene* scene = OpenMap();
  ASSERT_NE(scene, nullptr);
  eng::Screen::Set(540, 960, 96.f);
  Step(3);
  const size_t before = scene->stageButtonGroups.size();
  eng::Screen::Set(1920, 500, 96.f);
  Step(3);
  ASSERT_GT(scene->stageButtonGroups.size(), before);
  std::vector<int> pages;
  for (auto* g : scene->stageButtonGroups) pages.push_back(g->positionIndex);
  std::sort(pages.begin(), pages.end());
  for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i], static_cast<int>(i)) << "group pages";
}

}  // namespace
