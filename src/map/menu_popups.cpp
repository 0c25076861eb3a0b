// Daily bonus, rating, quit and free-hint popups: their actions and their templates.
#include "map/menu_popups.h"

#include "engine/engine.h"
#include "engine/l10n/localized_text.h"
#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "map/map_ui.h"
#include "map/stage_scene.h"
#include "modes/blackhole_scene.h"
#include "modes/game_controller.h"
#include "state/define.h"
#include "state/game_data.h"
#include "state/game_static.h"
#include "services/ads_manager.h"
#include "shell/ticks.h"
#include "services/vx_native.h"
#include "shell/popup_parts.h"
#include "shell/sb_button.h"

// Holds the actions and templates of the daily bonus, rating, quit and free-hint popups. Each
// template's function builds a root, adds the popup component, calls BuildFrame and then places
// texts and buttons whose clicks call back into that component. Rewards are added to the hint
// count in GameData first and then pushed to a scene that shows it. Links from the rating and quit
// popups go through OpenOutsideLink, which sets the ad protection before it opens the address and
// returns false for an empty address or a failed open.
bool OpenOutsideLink(const std::string& url) {
  if (url.empty()) return false;
  // The player leaves for the browser or store: no interstitial on the way back.
  if (AdsManager* ads = AdsManager::Instance()) ads->isPauseAdsProtected = true;
  if (VxNative::OpenURL(url)) return true;
  eng::Log::Error("could not open " + url);
  return false;
}

namespace {

// Adds a wrapped text, 140 narrower than its panel, whose term can take arguments such as the
// number of hints.
eng::Text* Body(eng::Object* panel, float y, float height, const std::string& term,
                std::vector<std::string> args = {}) {
  eng::Text* t = map_ui::Label(panel, "Content", {0.f, y}, {panel->transform().sizeDelta.x - 140.f, height}, 46.f,
                               popup_parts::kBodyColor);
  t->wrap = true;
  // map_ui::Label adds this component even when it gets no term, so the lookup needs no null test.
  t->object()->GetComponent<eng::LocalizedText>()->SetTerm(term, std::move(args));
  return t;
}

eng::Button* Pill(eng::Object* panel, const std::string& name, glm::vec2 pos, float width, eng::Color color,
                  const std::string& term, std::function<void()> fn, const std::string& icon = {}) {
  return map_ui::PillButton(panel, name, pos, {width, 130.f}, color, term, std::move(fn), icon);
}

}  // namespace

// Pays the bonus, records when it was taken and closes. The guard on the first line relies on
// PlayClose at the end, which marks the popup as closing.
void DailyBonusPopup::OnClickGet() {
  if (IsClosing() || IsClosed()) return;  // taken once: a second tap in the same frame gets nothing
  if (btnGet) btnGet->SetEnabled(false);
  auto* gd = GameData::Instance();
  gd->SetHintCount(gd->HintCount() + kBonus);
  // The map's counter is refreshed only if that scene exists; the new count is already stored in
  // GameData.
  if (StageScene* map = Static::Instance().stageScene.get()) map->UpdateHintCount();
  // The time comes from StageScene::Now and is kept as the decimal text of a tick count, so a
  // reader has to parse it as a number of ticks.
  eng::PrefStore::Instance().SetString("daily_bonus_time", std::to_string(ticks::FromTime(StageScene::Now())));
  PlayClose();
}

eng::Template DailyBonusPopup::Template() {
  return {"DailyBonusPopup", [](eng::Object* parent) {
            eng::Object* root = popup_parts::PopupRoot("DailyBonusPopup", parent);
            auto* popup = root->AddComponent<DailyBonusPopup>();
            eng::Object* panel = BuildFrame(popup, root, {860.f, 1000.f}, "DailyBonus");
            map_ui::Picture(panel, "Gift", "Sprites/icon_gift", {0.f, 190.f}, {210.f, 210.f}, map_ui::kGold);
            eng::Text* count = map_ui::Label(panel, "Count", {0.f, 30.f}, {500.f, 110.f}, 84.f, map_ui::kGold);
            // The label has no term, so the number can be written directly. The body text below
            // gets the same kBonus, which keeps the two in agreement.
            count->text = "+" + std::to_string(kBonus);
            count->wrap = false;
            map_ui::Picture(panel, "Hint", "Sprites/icon_hint", {120.f, 30.f}, {84.f, 84.f}, map_ui::kGold);
            // Moved left of the centre to make room for the hint icon at 120, so that number and
            // icon read as one group.
            count->transform().SetAnchoredPosition({-40.f, 30.f});
            Body(panel, -150.f, 250.f, "DailyBonusContent", {std::to_string(kBonus)});
            popup->btnGet = Pill(panel, "Get", {0.f, -360.f}, 520.f, popup_parts::kPrimary, "Collect",
                                 [popup] { popup->OnClickGet(); });
            return root;
          }};
}

void RatingPopup::Start() {
  MenuPopup::Start();
  // Set as soon as the popup starts, whether the player then rates, postpones or closes it.
  eng::PrefStore::Instance().SetInt("did_show_rate", 1);
}

// The result of opening the link is not used: the popup closes even if the page couldn't be
// opened.
void RatingPopup::OnClickRate() {
  OpenOutsideLink(Define::ReviewUrl());
  PlayClose();
}

eng::Template RatingPopup::Template() {
  return {"RatingPopup", [](eng::Object* parent) {
            eng::Object* root = popup_parts::PopupRoot("RatingPopup", parent);
            auto* popup = root->AddComponent<RatingPopup>();
            eng::Object* panel = BuildFrame(popup, root, {880.f, 980.f}, "RateTitle");
            // Five stars, 110 wide and 120 apart, run from -240 to 240 and so stay centred with
            // gaps of 10.
            for (int i = 0; i < 5; ++i)
              map_ui::Picture(panel, "Star", "Sprites/star_full", {-240.f + 120.f * i, 200.f}, {110.f, 110.f});
            Body(panel, -10.f, 240.f, "RateContent");
            const bool hasPage = !Define::ReviewUrl().empty();
            eng::Button* rate = Pill(panel, "Rate", {0.f, -250.f}, 520.f, popup_parts::kPrimary, "RateNow",
                                     [popup] { popup->OnClickRate(); });
            // The button is built in either case and only switched off without a review page, so
            // btnRate is set. "Later" then moves up from -400 to -300 to close the space.
            rate->object()->SetActive(hasPage);
            popup->btnRate = rate->object();
            Pill(panel, "Later", {0.f, hasPage ? -400.f : -300.f}, 420.f, popup_parts::kNeutral, "Later",
                 [popup] { popup->OnClickClose(); });
            return root;
          }};
}

void QuitGamePopup::OnQuitGame() { eng::World::Get().RequestQuit(); }

void QuitGamePopup::OnClickMoreGame() {
  // Closing starts before the link is opened, and it goes ahead whether or not the link opens.
  PlayClose();
  OpenOutsideLink(Define::ArtistUrl());
}

eng::Template QuitGamePopup::Template() {
  return {"QuitPopup", [](eng::Object* parent) {
            eng::Object* root = popup_parts::PopupRoot("QuitPopup", parent);
            auto* popup = root->AddComponent<QuitGamePopup>();
            // Without the maker's page there is no third button: the panel ends under the two.
            const bool hasMore = !Define::ArtistUrl().empty();
            eng::Object* panel = BuildFrame(popup, root, {860.f, hasMore ? 860.f : 700.f}, "QuitTitle");
            CloseButton(panel, [popup] { popup->OnClickClose(); });
            Body(panel, hasMore ? 120.f : 60.f, 200.f, "QuitContent");
            // Positions count from the panel's centre, so the row moves with the height. The tall
            // panel ends at -430 and leaves room for the third button at -270; the short one ends
            // at -350 with the row at -170.
            const float rowY = hasMore ? -110.f : -170.f;
            Pill(panel, "Quit", {-200.f, rowY}, 360.f, {0.86f, 0.36f, 0.36f, 1.f}, "Quit",
                 [popup] { popup->OnQuitGame(); });
            Pill(panel, "Stay", {200.f, rowY}, 360.f, popup_parts::kPrimary, "Cancel", [popup] { popup->OnClickClose(); });
            eng::Button* more = Pill(panel, "MoreGames", {0.f, -270.f}, 560.f, popup_parts::kSecondary, "MoreGames",
                                     [popup] { popup->OnClickMoreGame(); });
            more->object()->SetActive(hasMore);
            popup->btnMoreGame = more->object();
            return root;
          }};
}

// Shows a reward video with two separate callbacks: one pays the hints, the other closes the
// popup. Closing without the reward callback therefore adds nothing.
void ShopPopup::GetFreeHint() {
  AdsManager* ads = AdsManager::Instance();
  eng::Ref<ShopPopup> self = RefTo(this);
  // Captures nothing from the popup, so the reward can be paid even if the popup is already gone.
  auto onReward = [] {
    auto* gd = GameData::Instance();
    gd->SetHintCount(gd->HintCount() + kReward);
    auto& st = Static::Instance();
    // One scene is refreshed, the first that exists in this order: the game, the map, then
    // blackScene.
    if (st.gameScene)
      st.gameScene->SetHintCountText(gd->HintCount());
    else if (st.stageScene)
      st.stageScene->UpdateHintCount();
    else if (st.blackScene)
      st.blackScene->SetHintCountText(gd->HintCount());
  };
  auto onClose = [self] {
    // The video may outlast the popup, so the reference is tested before closing.
    if (ShopPopup* p = self.get()) p->PlayClose();
  };
  // Without an ads manager no video can be shown: the popup closes and no hints are given.
  if (!ads) {
    onClose();
    return;
  }
  ads->ShowRewardVideo(onReward, onClose, "Shop Hint");
}

eng::Template ShopPopup::Template() {
  return {"ShopPopup", [](eng::Object* parent) {
            eng::Object* root = popup_parts::PopupRoot("ShopPopup", parent);
            auto* popup = root->AddComponent<ShopPopup>();
            eng::Object* panel = BuildFrame(popup, root, {860.f, 900.f}, "ShopTitle");
            CloseButton(panel, [popup] { popup->OnClickClose(); });
            map_ui::Picture(panel, "Hint", "Sprites/icon_hint", {0.f, 170.f}, {200.f, 200.f}, map_ui::kGold);
            // The text takes its number from kReward, the same constant that GetFreeHint pays, so
            // the promise and the payment change together.
            Body(panel, -20.f, 180.f, "ShopContent", {std::to_string(kReward)});
            eng::Button* watch = Pill(panel, "WatchVideo", {0.f, -250.f}, 560.f, popup_parts::kPrimary, "WatchVideo",
                                      [popup] { popup->GetFreeHint(); }, "Sprites/icon_video");
            popup->rowVideoAds = watch->object();
            return root;
          }};
}
