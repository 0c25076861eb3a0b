// Settings, daily bonus, quit and free-hint popups: what each control stores and shows, the back key.
#include "engine/input.h"
#include "engine/l10n/localization.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "map/progress_popups.h"
#include "map/settings_popup.h"
#include "map/title_scene.h"
#include "map_fixture.h"
#include "state/define.h"
#include "state/game_data.h"
#include "shell/vx_popup.h"

namespace {

// Fixture for the popup tests, with one helper on top of MapTest. Each test opens a real scene,
// steps frames so that tweens can finish, acts on the popup found under the scene's uiPopup, then
// checks both what is drawn and what PrefStore or GameData now holds. Those stores, the current
// language and the screen settings are global, so tests write or delete the keys they depend on
// before the popup opens.
class MenuPopups : public MapTest {
 protected:
  static SettingsPopup* OpenSettings(StageScene* scene) {
    scene->ShowMenu();
    Step(30);  // past the opening animation and the switch tweens
    return Open<SettingsPopup>(scene->uiPopup);
  }
};

TEST_F(MenuPopups, LanguageListReadsTheStoreAndStoresThePick) {
  // The sizes must match before the loop, which uses an index into kLanguages to read Languages()
  // as well.
  ASSERT_EQ(eng::Localization::Languages().size(), SettingsPopup::kLanguages.size());
  for (size_t i = 0; i < SettingsPopup::kLanguages.size(); ++i)
    EXPECT_EQ(eng::Localization::Languages()[i].name, SettingsPopup::kLanguages[i]);  // the list's order

  struct Case {
    std::string stored;  // empty: missing
    int index;
  };
  // The index is the position in the language list, and names match by exact case: "Thai" is entry
  // 5, while "thai" is unknown and shows entry 0, just as "Klingon" does.
  const Case opened[] = {{"Thai", 5}, {"Arabic", 12}, {"", 0}, {"Klingon", 0}, {"thai", 0}};
  StageScene* scene = OpenMap();
  for (const auto& c : opened) {
    SCOPED_TRACE("stored '" + c.stored + "'");
    if (c.stored.empty())
      eng::PrefStore::Instance().DeleteKey("language");
    else
      eng::PrefStore::Instance().SetString("language", c.stored);
    SettingsPopup* popup = OpenSettings(scene);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->languageBox->value(), c.index);
    popup->Close();
  }

  struct Pick {
    int value;
    const char* stored;
  };
  // A pick outside the list, such as 13 or -1, must end as English both in the store and as the
  // active language.
  const Pick picks[] = {{12, "Arabic"}, {2, "Japanese"}, {0, "English"}, {13, "English"}, {-1, "English"}};
  for (const auto& p : picks) {
    SCOPED_TRACE("pick " + std::to_string(p.value));
    SettingsPopup* popup = OpenSettings(scene);
    popup->SetLanguage(p.value);
    EXPECT_EQ(eng::PrefStore::Instance().GetString("language"), p.stored);
    EXPECT_EQ(eng::Localization::CurrentLanguage(), p.stored);
    popup->Close();
    // Opens the list anew, so the index has to come from what the pick left behind. After the pick
    // -1 the stored "English" gives index 0.
    EXPECT_EQ(OpenSettings(scene)->languageBox->value(), SettingsPopup::LanguageIndex(p.stored));
    Open<SettingsPopup>(scene->uiPopup)->Close();
  }
  // A first start in German (from the desktop's locale) with nothing stored yet: the list says so.
  eng::PrefStore::Instance().DeleteKey("language");
  eng::Localization::SetCurrentLanguage("German");
  EXPECT_EQ(OpenSettings(scene)->languageBox->value(), SettingsPopup::LanguageIndex("German"));
  Open<SettingsPopup>(scene->uiPopup)->Close();
  // Leaves German before the next check, so the Japanese theme name can only come from the pick
  // that follows.
  eng::Localization::SetCurrentLanguage("English");
  // Every bound text of the map follows at once.
  OpenSettings(scene)->SetLanguage(2);
  // There is no Step after SetLanguage, so the label has to change within that call and not on a
  // later frame.
  EXPECT_EQ(scene->txtThemeName->text, *eng::Localization::TryTranslate("Theme1", "Japanese"));
}

TEST_F(MenuPopups, SwitchesShowAndFlipTheStoredSettings) {
  struct Look {
    bool on;
    float knob;
    eng::Color color;
  };
  // The knob sits 15 units right of its centre when on and 15 units left when off.
  const Look on{true, 15.f, SettingsPopup::kOnColor}, off{false, -15.f, SettingsPopup::kOffColor};
  StageScene* scene = OpenMap();
  // The two settings start in opposite states, so a switch wired to the wrong setting shows up
  // both before and after the toggles.
  GameData::Instance()->SetIsSoundFxOn(false);
  GameData::Instance()->SetIsBgmOn(true);
  SettingsPopup* popup = OpenSettings(scene);
  auto expect = [](eng::Object* knob, eng::Image* track, const Look& look) {
    EXPECT_NEAR(knob->transform().localPosition().x, look.knob, 1e-3);
    EXPECT_NEAR(track->color.r, look.color.r, 1e-3);
    EXPECT_NEAR(track->color.g, look.color.g, 1e-3);
    EXPECT_NEAR(track->color.b, look.color.b, 1e-3);
  };
  expect(popup->handleSound, popup->imgSound, off);
  expect(popup->handleMusic, popup->imgMusic, on);
  popup->SoundToggle();
  popup->MusicToggle();
  // The stored values flip with the toggle, but knob and track colour move by a tween, which has
  // to finish before their end values are compared.
  Step(20);
  EXPECT_TRUE(GameData::Instance()->IsSoundFxOn());
  EXPECT_FALSE(GameData::Instance()->IsBgmOn());
  // The default 1 is the opposite of the expected 0, so a key that was never written fails here.
  // The is_fullscreen checks in the next test pick their defaults the same way.
  EXPECT_EQ(eng::PrefStore::Instance().GetInt("is_music_on", 1), 0);
  expect(popup->handleSound, popup->imgSound, on);
  expect(popup->handleMusic, popup->imgMusic, off);
}

TEST_F(MenuPopups, FullScreenRowOnlyWhereTheWindowCanFillTheScreenAndItFollowsF11) {
  StageScene* scene = OpenMap();
  SettingsPopup* plain = OpenSettings(scene);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->handleFullScreen, nullptr);  // no window that can fill the screen: no row
  plain->Close();
  Step(30);
  std::vector<bool> applied;
  // The row is decided when the popup opens, so the switch is installed after the first popup has
  // closed and before the second one opens.
  eng::Screen::SetFullScreenSwitch([&applied](bool on) { applied.push_back(on); });
  SettingsPopup* popup = OpenSettings(scene);
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(popup->handleFullScreen, nullptr);
  EXPECT_NEAR(popup->handleFullScreen->transform().localPosition().x, SettingsPopup::kKnobOff, 1e-3);
  popup->FullScreenToggle();
  Step(20);
  EXPECT_TRUE(eng::Screen::fullScreen());
  // One entry only: the toggle must ask the window for full screen exactly once.
  EXPECT_EQ(applied, std::vector<bool>{true});
  EXPECT_EQ(eng::PrefStore::Instance().GetInt("is_fullscreen", 0), 1);
  EXPECT_NEAR(popup->handleFullScreen->transform().localPosition().x, SettingsPopup::kKnobOn, 1e-3);
  eng::Input::PushKeyDown(eng::Key::F11);  // the key while the popup is open: the switch follows
  eng::Input::PushKeyUp(eng::Key::F11);
  Step(20);
  EXPECT_FALSE(eng::Screen::fullScreen());
  EXPECT_EQ(eng::PrefStore::Instance().GetInt("is_fullscreen", 1), 0);
  EXPECT_NEAR(popup->handleFullScreen->transform().localPosition().x, SettingsPopup::kKnobOff, 1e-3);
  // The switch holds a reference to the local vector applied and is kept globally, so it must be
  // removed before this test returns.
  eng::Screen::SetFullScreenSwitch(nullptr);
}

TEST_F(MenuPopups, SceneButtonsFollowWhereTheMenuOpened) {
  StageScene* scene = OpenMap();
  SettingsPopup* popup = OpenSettings(scene);  // from the map
  EXPECT_FALSE(popup->btnRestart->activeSelf());
  EXPECT_FALSE(popup->btnExit->activeSelf());
  EXPECT_TRUE(popup->btnAchievement->activeSelf());
  EXPECT_TRUE(popup->btnLeaderBoard->activeSelf());
  EXPECT_FALSE(popup->btnFacebookLogin->activeSelf());
  // Show on the popup that is already open must set the buttons again for the new scene type.
  // UNKNOWN keeps the achievement button as the map does, while GAME swaps that pair for restart
  // and exit.
  popup->Show(SceneType::UNKNOWN);
  EXPECT_TRUE(popup->btnAchievement->activeSelf());
  popup->Show(SceneType::GAME);
  EXPECT_TRUE(popup->btnRestart->activeSelf());
  EXPECT_TRUE(popup->btnExit->activeSelf());
  EXPECT_FALSE(popup->btnAchievement->activeSelf());
  EXPECT_FALSE(popup->btnLeaderBoard->activeSelf());
}

TEST_F(MenuPopups, DailyBonusGivesThreeHintsOnceAndIgnoresTheBackKey) {
  // With no stored time the bonus is due, so it opens together with the map.
  eng::PrefStore::Instance().DeleteKey("daily_bonus_time");
  StageScene* scene = OpenMap();
  Step(30);
  auto* bonus = Open<DailyBonusPopup>(scene->uiPopup);
  ASSERT_NE(bonus, nullptr);
  eng::Input::PushKeyUp(eng::Key::Back);
  Step(30);
  // Comparing with the first pointer shows that the same popup stayed open, not that it closed and
  // another took its place.
  ASSERT_EQ(Open<DailyBonusPopup>(scene->uiPopup), bonus);
  bonus->btnGet->onClick.Invoke();
  bonus->btnGet->onClick.Invoke();  // a second tap while it closes
  // Ten starting hints plus one grant of 3 make 13. Counting the second tap as well would give 16.
  EXPECT_EQ(GameData::Instance()->HintCount(), 13);
  EXPECT_EQ(scene->txtHintCount->text, "X 13  +");
  // Exact equality holds only while the test clock stands still between the tap and this line.
  EXPECT_EQ(eng::PrefStore::Instance().GetString("daily_bonus_time"), std::to_string(NowTicks()));
  Step(30);
  EXPECT_EQ(Open<DailyBonusPopup>(scene->uiPopup), nullptr);
  EXPECT_EQ(GameData::Instance()->HintCount(), 13);
}

TEST_F(MenuPopups, TitleBackKeyOpensQuitAndTheNextOneClosesIt) {
  eng::SceneManager::LoadSceneNow("Title");
  Step(3);
  auto* title = eng::World::Get().FindComponent<TitleScene>();
  ASSERT_NE(title, nullptr);
  eng::Input::PushKeyUp(eng::Key::Back);
  Step(3);
  auto* quit = Open<QuitGamePopup>(title->uiPopup);
  ASSERT_NE(quit, nullptr);
  eng::Input::PushKeyUp(eng::Key::Back);
  Step(30);
  EXPECT_EQ(Open<QuitGamePopup>(title->uiPopup), nullptr);
  EXPECT_EQ(VxPopup::GetPopupCount(), 0);
  // The second back key cancels the question. It must not count as a yes.
  EXPECT_FALSE(eng::World::Get().quitRequested());
}

TEST_F(MenuPopups, TitlePictureCoversTallAndWideWindowsAndKeepsItsShape) {
  struct Shape {
    int w, h;
  };
  // The reference shape, a tall phone, a landscape desktop and a very wide strip.
  for (const Shape shape : {Shape{1080, 1920}, Shape{390, 844}, Shape{1280, 800}, Shape{1920, 500}}) {
    SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
    // The size is set before the scene loads, so the title is laid out for this shape from its
    // first frame.
    eng::Screen::Set(shape.w, shape.h, 160.f);
    eng::SceneManager::LoadSceneNow("Title");
    Step(3);
    auto* title = eng::World::Get().FindComponent<TitleScene>();
    ASSERT_NE(title, nullptr);
    eng::Object* picture = title->object()->Find("Screen/Theme");
    ASSERT_NE(picture, nullptr);
    const glm::vec2 size = picture->transform().size();
    const eng::Rect v = eng::Screen::VisibleWorldRect();
    EXPECT_GE(size.x, v.width - 0.5f);
    EXPECT_GE(size.y, v.height - 0.5f);
    // The ratio is 0.8. A 1920x500 window is 3.84 times as wide as high, so there the width
    // decides the scale and the picture runs past the top and bottom instead of being squeezed.
    EXPECT_NEAR(size.x / size.y, 1536.f / 1920.f, 1e-3f);
    if (shape.w == 1080) EXPECT_EQ(size, glm::vec2(1536.f, 1920.f));  // as drawn at the reference shape
  }
}

TEST_F(MenuPopups, FreeHintWithoutAVideoClosesAndGrantsNothing) {
  StageScene* scene = OpenMap();
  scene->ShowHintPopup();
  Step(30);
  auto* shop = Open<ShopPopup>(scene->uiPopup);
  ASSERT_NE(shop, nullptr);
  shop->GetFreeHint();
  Step(30);
  EXPECT_EQ(Open<ShopPopup>(scene->uiPopup), nullptr);
  // Still the ten starting hints: closing without a video must not pay out.
  EXPECT_EQ(GameData::Instance()->HintCount(), 10);
}

}  // namespace

namespace {

TEST_F(MenuPopups, ArabicMirrorsTheRowsAndEnglishPutsThemBack) {
  StageScene* scene = OpenMap();
  SettingsPopup* popup = OpenSettings(scene);
  eng::Object* label = popup->object()->Find("Panel/SoundLabel");
  eng::Object* toggle = popup->object()->Find("Panel/Sound");
  ASSERT_NE(label, nullptr);
  ASSERT_NE(toggle, nullptr);
  // World positions are taken while the rows still run left to right. Mirroring is around x = 0,
  // so a label at -200 would move to 200.
  const float labelX = label->transform().position().x, toggleX = toggle->transform().position().x;
  ASSERT_LT(labelX, toggleX);
  popup->SetLanguage(12);
  Step();
  EXPECT_NEAR(label->transform().position().x, -labelX, 0.5f);
  EXPECT_NEAR(toggle->transform().position().x, -toggleX, 0.5f);
  // Going back must give the recorded positions, so the mirroring may not add up over language
  // changes.
  popup->SetLanguage(0);
  Step();
  EXPECT_NEAR(label->transform().position().x, labelX, 0.5f);
  EXPECT_NEAR(toggle->transform().position().x, toggleX, 0.5f);
}

}  // namespace

namespace {

TEST_F(MenuPopups, RecordsAndMilestonesComeFromTheSavedProgress) {
  Clear(8, 2);
  DataController::Instance().UpdateStageStar(3, 3);
  DataController::Instance().UpdateStageStar(40, 3);  // stored past the cleared range: still counted
  // Stage s gets the time 10 + s. Stage 3 is left out on purpose, to show that a stage without a
  // time is skipped.
  for (int s : {1, 2, 4, 5, 6, 7, 8}) DataController::Instance().UpdateStageScore(s, 10.f + s);
  eng::PrefStore::Instance().SetInt(Define::kBLACK_TOP_SCORE, 120);
  const ProgressSummary p = ProgressSummary::Read();
  EXPECT_EQ(p.cleared, 8);
  // Seven stages with two stars, stage 3 raised to three, and three more from stage 40: 14 + 3 + 3
  // = 20.
  EXPECT_EQ(p.stars, 7 * 2 + 3 + 3);
  EXPECT_EQ(p.threeStars, 2);
  EXPECT_EQ(p.blackHoleBest, 120);
  // Seven times are stored but only the latest five are kept. The size must hold before the loop
  // below indexes the list.
  ASSERT_EQ(p.recentTimes.size(), 5u);  // newest first, stage 3 has no time
  const int expected[] = {8, 7, 6, 5, 4};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p.recentTimes[i].stage, expected[i]);
  int done = 0;
  for (const Milestone& m : p.Milestones()) done += m.done();
  EXPECT_EQ(done, 1);  // a black-hole score of 100
}

}  // namespace
