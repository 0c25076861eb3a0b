// The stage map's controller: start-up decisions, the strip and theme scrolls, the side view, keys.
#include "map/board_popups.h"
#include "modes/play_code_popup.h"
#include "map/stage_scene.h"

#include <algorithm>
#include <cmath>

#include "engine/input.h"
#include "engine/l10n/localization.h"
#include "engine/l10n/localized_text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "map/map_ui.h"
#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/tween/tw.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "map/map_nav.h"
#include "map/road_map.h"
#include "map/settings_popup.h"
#include "modes/blackhole_scene.h"
#include "modes/start_popup.h"
#include "map/stage_button.h"
#include "state/data_controller.h"
#include "state/define.h"
#include "state/game_data.h"
#include "state/game_static.h"
#include "state/stored_language.h"
#include "modes/theme_backdrop.h"
#include "services/ads_manager.h"
#include "shell/ticks.h"
#include "services/vx_native.h"
#include "shell/music_manager.h"
#include "registry/prefab_pool.h"
#include "shell/key_focus.h"
#include "shell/vx_popup.h"

namespace {

// The holder is a function-local static, built on first use. It stays empty until SetClock fills
// it, and Now takes the real clock while it is empty.
std::function<StageScene::Clock::time_point()>& ClockSlot() {
  static std::function<StageScene::Clock::time_point()> now;
  return now;
}

}  // namespace

void StageScene::SetClock(std::function<Clock::time_point()> now) { ClockSlot() = std::move(now); }

// An empty std::function tests false, so passing an empty one to SetClock brings the system clock
// back.
StageScene::Clock::time_point StageScene::Now() { return ClockSlot() ? ClockSlot()() : Clock::now(); }

// A missing key and text that does not parse both give 0, so a time that was never stored counts
// as very long ago.
int64_t StageScene::StoredTicks(const std::string& key) {
  return ticks::Parse(eng::PrefStore::Instance().GetString(key, "0")).value_or(0);
}

// The comparison is strict: exactly one day is not yet enough. A stored time ahead of the clock,
// as after the clock was set back, also gives false until a day past that time.
bool StageScene::MoreThanADayAgo(const std::string& key) {
  return StoredTicks(key) < ticks::FromTime(Now()) - ticks::kPerDay;
}

// Gives the scroll fraction, 0 to 1, that puts the stage in the middle of the view. Stage 31 has
// index 30, so page 1, slot 0: its x is one page width, plus the slot's x, plus half a page,
// because slots are measured from the page's middle. Near the strip's ends the clamp wins and the
// stage sits off centre.
float StageScene::StagePosition(int stage, float viewWidth, const StageButtonPosition* layout) {
  const int s = std::clamp(stage - 1, 0, Define::STAGE_MAX);
  const int page = s / StageStrip::kButtonsPerPage, slot = s % StageStrip::kButtonsPerPage;
  const float slotX = layout ? layout->newPos[slot].x : StageButtonPosition::DefaultLayout()[slot].x;
  const float target = static_cast<float>(page) * StageStrip::kPageWidth + slotX + StageStrip::kPageWidth * 0.5f;
  const float range = StageStrip::kWidth - viewWidth;
  // A view as wide as the strip has nothing to scroll; the division below would otherwise be by
  // zero or a negative range.
  if (range <= 0.f) return 0.f;
  return std::clamp((target - viewWidth * 0.5f) / range, 0.f, 1.f);
}

void StageScene::Awake() {}

// The stage buttons reach the scene through this reference, for the start popup and for the note
// on a locked stage.
void StageScene::OnEnable() { Static::Instance().stageScene = RefTo(this); }

void StageScene::OnDisable() {
  // Cleared only while it still points here, so a scene that registered itself in the meantime
  // keeps its entry.
  if (Static::Instance().stageScene.get() == this) Static::Instance().stageScene.reset();
}

void StageScene::Start() {
  KeyFocus::SetSceneScope(object(), /*tabOnly=*/true);  // the strip has its own keys; Tab reaches the rest
  if (stageScroll) stageScroll->onValueChanged.AddListener([this](glm::vec2 p) { OnScroll(p); });
  StartRoutine(StartUp());
}

// Runs over two frames: banner, language and hint count first, then music, layout, scroll position
// and popups. The popups come last, over a map that has already been given its position.
eng::Routine StageScene::StartUp() {
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowBanner();

  // The stored language wins when the table knows it; a first start stores the one in use.
  auto& prefs = eng::PrefStore::Instance();
  if (!prefs.HasKey("language")) prefs.SetString("language", eng::Localization::CurrentLanguage());
  else ApplyStoredLanguage();

  UpdateHintCount();
  co_await eng::NextFrame();
  if (MusicManager* music = MusicManager::Instance()) music->Play();
  RefreshBottomUI();
  // The size RefreshBottomUI has just worked with; LateUpdate compares against it and refreshes
  // again only on a change.
  screen_ = {eng::Screen::width(), eng::Screen::height()};

  const int last = DataController::Instance().GetLastClearedStage();
  // With every stage cleared, last + 1 lies past the end; the clamp keeps the keyboard focus on a
  // stage that exists.
  focusStage = std::clamp(last + 1, 1, Define::STAGE_MAX);
  ScrollToStage(last + 1, true);
  if (roadmapScroll) roadmapScroll->SetVerticalNormalizedPosition(RoadmapPositionFor(last));
  if (stageScroll)
    if (auto* group = stageScroll->object()->GetComponent<eng::CanvasGroup>()) eng::tw::FadeAlpha(group, 1.f, 0.5f);

  // The flag is static and outlives the scene, so the first visit of a run never makes the rating
  // offer; coming back to the map later can.
  if (Static::isFirstStageScene) {
    Static::isFirstStageScene = false;
  } else if (last > 20 && prefs.GetInt("did_show_rate", 0) == 0 && !Define::ReviewUrl().empty()) {
    // Without a store page to open, the offer could only say "Later": it is not made at all.
    OpenPopup(PrefabPool::Instance()->PREFAB_POPUP_RATING);
  }
  // FacebookLike stores the time of the press under this key, which hides the button until a day
  // has passed.
  if (btnFbLike) btnFbLike->SetActive(HasSocialPage() && MoreThanADayAgo("like_facebook_time"));
  // Checked separately from the rating offer, so when both are due both popups are opened, this
  // one second.
  if (MoreThanADayAgo("daily_bonus_time")) OpenPopup(PrefabPool::Instance()->PREFAB_POPUP_DAILY_BONUS);
  // Set last on purpose: until now LateUpdate leaves the banner layout and the relabelling after a
  // resize alone, since the steps above do the first round themselves.
  startedUp_ = true;
}

float StageScene::RoadmapPositionFor(int lastCleared) const {
  // The entry of the theme being played sits in the middle of the view; theme 1 is at the bottom.
  if (!roadmapScroll || !roadmapScroll->content()) return 0.f;
  // Integer division of the cleared count: with exactly STAGE_PER_THEME stages cleared it gives 1,
  // the second theme, where the next stage lies. The upper clamp holds the last theme once all are
  // done.
  const int theme = std::clamp(lastCleared / Define::STAGE_PER_THEME, 0, 19);
  RoadMapTheme* entry = roadmapThemeArray[theme];
  const float content = roadmapScroll->content()->transform().size().y;
  const float view = roadmapScroll->transform().size().y;
  if (!entry || content <= view) return 0.f;
  const float y = entry->transform().anchoredPosition().y;  // from the content's bottom edge
  // With content 4000 high, a view of 1000 and an entry at y 2000, this is (2000 - 500) / 3000 =
  // 0.5.
  return std::clamp((y - view * 0.5f) / (content - view), 0.f, 1.f);
}

void StageScene::UpdateHintCount() {
  if (txtHintCount) txtHintCount->text = eng::FormatText("X {0}  +", {std::to_string(GameData::Instance()->HintCount())});
}

// Moves the strip by a tween in both modes; "immediate" only shortens it to 0.1 s and leaves out
// the easing. Does not touch focusStage, which callers set themselves.
void StageScene::ScrollToStage(int stage, bool immediate) {
  if (!stageScroll) return;
  const float w = stageScroll->transform().size().x;
  const float x = StagePosition(stage, w, layout_.get());
  eng::ScrollRect* scroll = stageScroll;
  // A running tween or leftover drag speed would pull against the new movement, so both end first.
  // The tween below is bound to the same scroll, which is how this Kill finds it next time.
  eng::Tweens::Kill(scroll);
  scroll->StopMovement();
  auto tween = eng::tw::To(
      eng::TweenTarget(scroll), [scroll] { return scroll->horizontalNormalizedPosition(); },
      [scroll](float v) { scroll->SetHorizontalNormalizedPosition(v); }, x, immediate ? 0.1f : 0.8f);
  if (!immediate) tween.SetEase(eng::Ease::OutQuad);
  // Called with the target position: the backdrop picks its theme from this x, while the button
  // page is read from the panel itself and follows as the tween moves it.
  OnScroll({x, 0.f});
}

// Keeps everything that depends on the strip's position in step: the theme strip, the pictures,
// the theme name, the recycled button groups and the background. It runs on every scroll change,
// so the routines it starts return early when their index is unchanged.
void StageScene::OnScroll(glm::vec2 position) {
  // The fraction is copied, not the distance, so both strips reach their ends together even if
  // their widths differ.
  if (themeScroll && stageScroll) themeScroll->SetHorizontalNormalizedPosition(stageScroll->horizontalNormalizedPosition());
  if (picturesContainer && stagePanel) picturesContainer->transform().SetLocalPosition(stagePanel->transform().localPosition());
  ShowThemeName();
  // During an overscroll past either end the page and the background stay as they are.
  if (position.x < 0.f || position.x > 1.f) return;
  if (stagePanel) {
    const float x = stagePanel->transform().localPosition().x;
    // The panel moves left as the view advances, so x is negative. At x = -4000 with pages 1750
    // wide the quotient is -2.28, cut to -2, giving page 2, the one under the view's centre.
    StartRoutine(SetStageButtons(std::abs(static_cast<int>(x / StageStrip::kPageWidth))));
  }
  const float themes = ThemeContainer::kPictureWidth * ThemeContainer::kThemes;
  // The picture width cancels out, leaving position.x * kThemes without its fraction: with 20
  // themes, 0.37 gives 7. At exactly 1 the result is one past the last theme, which
  // SetBackgroundColor clamps.
  StartRoutine(SetBackgroundColor(std::abs(static_cast<int>(position.x * -themes / ThemeContainer::kPictureWidth))));
}

// Labels the button groups for the pages around the given one. LateUpdate resets buttonGroupIndex
// to -1 to force a pass for the same page.
eng::Routine StageScene::SetStageButtons(int index) {
  const int i = std::clamp(index, 0, StageStrip::kPages - 1);
  if (i == buttonGroupIndex) co_return;
  buttonGroupIndex = i;
  // The middle page and as many on each side: each group keeps its page while the view moves on.
  const int n = static_cast<int>(stageButtonGroups.size());
  // With 3 groups, page 5 shows pages 4 to 6. At the ends the window shifts instead of shrinking:
  // page 0 shows 0 to 2, and page 29 of 30 shows 27 to 29.
  const int s = std::clamp(i - n / 2, 0, std::max(0, StageStrip::kPages - n));
  // Taking q % n gives consecutive pages different groups and a page the same group each time.
  // Going from pages 4-6 to 5-7 with 3 groups, only group 1 changes, from page 4 to 7; the others
  // return early from SetGroupIndex. Without groups the loop never runs, so there is no modulo by
  // zero.
  for (int q = s; q < s + n; ++q)
    if (StageButtonGroup* group = stageButtonGroups[q % n]) group->SetGroupIndex(q);
  // The ring is a child of a button, and that button may now carry another stage number.
  PlaceFocusRing();
  co_await eng::NextFrame();
}

eng::Routine StageScene::SetBackgroundColor(int index) {
  const int c = std::clamp(index, 0, 19);
  if (c == bgColorIndex) co_return;
  bgColorIndex = c;
  if (themeContainer)
    if (auto* themes = themeContainer->GetComponent<ThemeContainer>()) themes->SetIndex(c);
  if (gradientBackground) gradientBackground->SetColor(c);
  co_await eng::NextFrame();
}

void StageScene::ShowThemeName() {
  if (!txtThemeName || !stageScroll || !stagePanel) return;
  // The theme of the stages in the middle of the view: 45 stages take a page and a half.
  const float centre = -stagePanel->transform().localPosition().x;
  // A theme is 1.5 pages wide, 2625 units with pages of 1750. A centre at 4000 gives 1.52, so
  // index 1 and the term "Theme2".
  const int theme = std::clamp(static_cast<int>(std::floor(centre / (StageStrip::kWidth / 20.f))), 0, 19);
  // This runs on every scroll change; the text is looked up again only when the theme differs.
  if (theme != shownTheme_) {
    shownTheme_ = theme;
    if (auto* loc = txtThemeName->object()->GetComponent<eng::LocalizedText>())
      loc->SetTerm("Theme" + std::to_string(theme + 1));
  }
  // While the theme's own tag is in view on the strip, the bar does not say the name a second time.
  bool tagInView = false;
  if (picturesContainer)
    if (eng::Object* tag = picturesContainer->Find("Theme " + std::to_string(theme + 1))) {
      const eng::Rect r = tag->transform().rect();
      // Two opposite corners in world space are enough for the test, which looks at horizontal
      // overlap only. The min and max keep it right if the corners come out swapped.
      const glm::vec3 a = tag->transform().TransformPoint({r.x, r.y, 0.f});
      const glm::vec3 b = tag->transform().TransformPoint({r.x + r.width, r.y + r.height, 0.f});
      const eng::Rect seen = eng::Screen::VisibleWorldRect();
      tagInView = std::max(a.x, b.x) > seen.x && std::min(a.x, b.x) < seen.x + seen.width;
    }
  txtThemeName->color = txtThemeName->color.WithAlpha(tagInView ? 0.f : 1.f);
}

// Returns null both for an empty template, which is logged, and when no popup was created. Callers
// that fail to load a template pass an empty one and rely on this check.
eng::Object* StageScene::OpenPopup(const eng::Template& tmpl) {
  if (!tmpl) {
    eng::Log::Error("StageScene: a popup template is missing");
    return nullptr;
  }
  VxPopup* popup = VxPopup::Create(tmpl, uiPopup);
  return popup ? popup->object() : nullptr;
}

void StageScene::ShowStartPopup(int stage) {
  if (auto* popup = VxPopup::Create<StartPopup>(pfStartPopup, uiPopup)) popup->SetStage(stage);
}

void StageScene::ShowLockedNote(UIStageButton* button) {
  if (!button || !uiPopup) return;
  // At most one note is on screen: a second tap replaces the first note instead of stacking
  // another.
  if (eng::Object* old = lockedNote_.get()) eng::Destroy(old);
  eng::Object* note = eng::CreateUIObject("LockedNote", uiPopup);
  note->transform().sizeDelta = {560.f, 96.f};
  // Above the button, kept inside the window's width.
  glm::vec3 at = button->transform().position() + glm::vec3(0.f, 150.f, 0.f);
  const eng::Rect seen = eng::Screen::VisibleWorldRect();
  // 300 is half the note's width of 560 plus a margin of 20. The max keeps the upper bound from
  // falling below the lower one in a window narrower than 600, where std::clamp would be
  // undefined.
  at.x = std::clamp(at.x, seen.x + 300.f, std::max(seen.x + 300.f, seen.x + seen.width - 300.f));
  note->transform().SetPosition(at);
  auto* group = note->AddComponent<eng::CanvasGroup>();
  group->blocksRaycasts = false;  // a note, not a control: taps go through
  auto* pill = note->AddComponent<eng::Image>();
  pill->texture = "Sprites/button_pill";
  pill->type = eng::Image::Type::Sliced;
  pill->border = glm::vec4(64.f);
  // The ratio is the two 64 borders over the note's height of 96; a change of the height has to be
  // made here too.
  pill->pixelsPerUnitMultiplier = 128.f / 96.f;
  pill->color = {0.05f, 0.07f, 0.14f, 0.92f};
  pill->raycastTarget = false;
  eng::Text* text = map_ui::Label(note, "Text", {0.f, 0.f}, {500.f, 80.f}, 40.f, map_ui::kGold);
  // Names the stage right before the tapped one: a tap on 12 asks for 11. The pointer is used
  // unchecked, so map_ui::Label has to supply the LocalizedText.
  text->object()->GetComponent<eng::LocalizedText>()->SetTerm("ClearStageFirst", {std::to_string(button->stage - 1)});
  map_ui::OneLine(text);
  lockedNote_ = note->ref();
  // Readable for 1.4 s, then fades in 0.3 s. The callback holds a reference instead of a pointer
  // because a newer note may have destroyed this one already.
  eng::tw::FadeAlpha(group, 0.f, 0.3f).SetDelay(1.4f).OnComplete([ref = note->ref()] {
    if (eng::Object* o = ref.get()) eng::Destroy(o);
  });
}

void StageScene::ShowDaily() { OpenPopup(eng::Resources::LoadTemplate(DailyPopup::kTemplatePath).value_or(eng::Template{})); }

void StageScene::ShowPlayCode() {
  OpenPopup(eng::Resources::LoadTemplate(PlayCodePopup::kTemplatePath).value_or(eng::Template{}));
}

void StageScene::ShowEditor() {
  if (eng::SceneManager::Has(Define::SCENE_EDITOR)) map_nav::LoadScene(Define::SCENE_EDITOR);
}

// With a start popup template that popup comes first; without one the scene loads directly. With
// neither, the empty template goes to OpenPopup, which logs the error.
void StageScene::ShowBlackhole() {
  const eng::Template& start = PrefabPool::Instance()->PREFAB_POPUP_BLACKHOLE_START;
  if (start || !eng::SceneManager::Has(BlackholeScene::kSceneName)) {
    OpenPopup(start);
    return;
  }
  map_nav::LoadScene(BlackholeScene::kSceneName);
}

void StageScene::ShowMenu() {
  if (auto* popup = VxPopup::Create<SettingsPopup>(PrefabPool::Instance()->PREFAB_POPUP_SETTING, uiPopup))
    popup->Show(SceneType::STAGE);
}

void StageScene::ShowHintPopup() { OpenPopup(PrefabPool::Instance()->PREFAB_POPUP_SHOP); }

void StageScene::ShowExitPopup() { OpenPopup(PrefabPool::Instance()->PREFAB_POPUP_QUIT); }

bool StageScene::SideViewOpen() const { return panelRoadmap && panelRoadmap->activeSelf(); }

// Works as a toggle: called while the side view is open, it closes it.
void StageScene::ShowRoadMap() {
  if (SideViewOpen()) {
    CloseSideView();
    return;
  }
  if (panelRoadmap) panelRoadmap->SetActive(true);
  if (panelSideDark) panelSideDark->SetActive(true);
  if (panelSide) {
    panelSide->SetActive(true);
    eng::Tweens::Kill(panelSide);
    eng::tw::MoveAnchoredX(panelSide, kSideOpenX, kSideSeconds);
  }
}

// SideViewOpen reads the road map panel, which stays active until the slide ends. For those
// kSideSeconds the view still counts as open: strip keys stay off, and another ShowRoadMap
// restarts the closing.
void StageScene::CloseSideView() {
  if (panelSideDark) panelSideDark->SetActive(false);
  if (panelSide) {
    eng::Tweens::Kill(panelSide);
    // The slide can outlive these objects, for instance when the scene changes, so the callback
    // checks references. A missing road map becomes an empty reference and is skipped.
    eng::Ref<eng::Object> roadmap = panelRoadmap ? panelRoadmap->ref() : eng::Ref<eng::Object>();
    // Closed, the panel goes altogether: a window wider than the layout would show it at the left.
    eng::tw::MoveAnchoredX(panelSide, kSideClosedX, kSideSeconds).OnComplete([roadmap, side = panelSide->ref()] {
      if (eng::Object* o = roadmap.get()) o->SetActive(false);
      if (eng::Object* o = side.get()) o->SetActive(false);
    });
  } else if (panelRoadmap) {
    panelRoadmap->SetActive(false);
  }
  UpdateHintCount();
}

bool StageScene::HasSocialPage() { return !Define::SocialPageUrl().empty() || !Define::SocialAppUrl().empty(); }

void StageScene::FacebookLike() {
  const std::string& app = Define::SocialAppUrl();
  const std::string& web = Define::SocialPageUrl();
  // The app link is taken only when the app is installed and the link is set; otherwise the web
  // page. With no web page the app link is tried even without the app.
  const std::string& link = VxNative::IsFacebookAppInstalled() && !app.empty() ? app : web.empty() ? app : web;
  if (!link.empty() && !VxNative::OpenURL(link)) eng::Log::Error("StageScene: the social page could not be opened");
  // Stored whether or not the page opened, so a failed attempt also hides the button for a day.
  eng::PrefStore::Instance().SetString("like_facebook_time", std::to_string(ticks::FromTime(Now())));
  if (btnFbLike) btnFbLike->SetActive(false);
}

// Lifts the bottom of the main panel and the theme strip above the ad banner. The banner's height
// comes in pixels and the offsets are in canvas units, so the height is measured between two
// converted points.
void StageScene::RefreshBottomUI() {
  float banner = 0.f;
  if (AdsManager* ads = AdsManager::Instance()) banner = ads->GetBannerHeight();
  float localY = 0.f;
  if (adsPivot) {
    // The banner's top edge, measured from the pivot's bottom edge in its own units.
    const glm::vec2 world = eng::Screen::ScreenToWorld({0.f, static_cast<float>(eng::Screen::height()) - banner});
    // Screen y grows downwards, so the full height is the bottom edge. Taking the difference of
    // the two points cancels the pivot's own position; without a banner they coincide and the lift
    // is 0.
    const glm::vec2 bottom = eng::Screen::ScreenToWorld({0.f, static_cast<float>(eng::Screen::height())});
    const glm::vec3 a = adsPivot->transform().InverseTransformPoint({world, 0.f});
    const glm::vec3 b = adsPivot->transform().InverseTransformPoint({bottom, 0.f});
    localY = std::max(0.f, a.y - b.y);
  }
  for (eng::Object* o : {uiPanel, rtTheme}) {
    if (!o) continue;
    o->transform().SetOffsetMin({0.f, localY});
    o->transform().SetOffsetMax({0.f, 0.f});
  }
  bannerHeight_ = banner;
}

void StageScene::Update() {
  if (eng::Input::GetKeyUp(eng::Key::Back)) {
    // Back goes to the topmost taker: an open popup, then the side view, and only then the quit
    // question. The return below keeps other keys out of the same frame.
    if (!VxPopup::RouteBackKey()) {
      if (SideViewOpen())
        CloseSideView();
      else
        ShowExitPopup();
    }
    return;
  }
  HandleKeys();
}

void StageScene::LateUpdate() {
  // The banner's height is in pixels, so a resize moves its edge in canvas units.
  const glm::ivec2 screen{eng::Screen::width(), eng::Screen::height()};
  if (startedUp_ && screen != screen_) {
    screen_ = screen;
    RefreshBottomUI();
  }
  if (stageScroll && stageScroll->transform().size().x != lastViewWidth_) {
    // The stored width is negative until the first pass, which tells the initial layout from a
    // real resize.
    const bool first = lastViewWidth_ < 0.f;
    lastViewWidth_ = stageScroll->transform().size().x;
    const size_t groups = stageButtonGroups.size();
    EnsureButtonGroups(lastViewWidth_);
    const bool added = stageButtonGroups.size() != groups;
    if (themeContainer)
      if (auto* themes = themeContainer->GetComponent<ThemeContainer>())
        themes->reach = 1 + static_cast<int>(std::ceil(std::max(0.f, lastViewWidth_ - eng::Screen::kReferenceWidth) /
                                                        ThemeContainer::kPictureWidth));
    // The reset to -1 matches no clamped index, so both routines get past their early return even
    // though page and theme are the same.
    if ((added || !first) && startedUp_) {
      buttonGroupIndex = bgColorIndex = -1;  // a wider view may need other pages and pictures
      // At the strip's start the position reads a hair below 0 after the widening, which OnScroll
      // takes for an overscroll: the new groups would stay unlabelled over the first page.
      OnScroll(glm::clamp(stageScroll->normalizedPosition(), glm::vec2(0.f), glm::vec2(1.f)));
    }
  }
}

// Adds groups for a wider view and never removes any. A width of 1080 needs one page each side, so
// 3 groups; 4000 gives 2000 / 1750, rounded up to 2, so 5. New groups carry no stage numbers until
// the caller's OnScroll labels them.
void StageScene::EnsureButtonGroups(float width) {
  if (!stagePanel || stageButtonGroups.empty()) return;
  // The middle page is wherever the view's centre falls; half the view must fit in the pages beside it.
  const int side = std::max(1, static_cast<int>(std::ceil(width * 0.5f / StageStrip::kPageWidth)));
  const size_t wanted = static_cast<size_t>(std::min(2 * side + 1, StageStrip::kPages));
  while (stageButtonGroups.size() < wanted) {
    StageButtonGroup* g = StageButtonGroup::Create(stagePanel, "Group " + std::to_string(stageButtonGroups.size()),
                                                   UIStageButton::Template(), layout_.get());
    g->object()->SetSiblingIndex(static_cast<int>(stageButtonGroups.size()));  // under the focus ring
    stageButtonGroups.push_back(g);
  }
}

bool StageScene::PopupOpen() const { return VxPopup::GetPopupCount() > 0; }

// The order of the checks matters: a popup blocks everything, an open side view leaves only the
// wheel, and a focused map button takes the keys away from the strip.
void StageScene::HandleKeys() {
  if (PopupOpen()) return;
  using eng::Input;
  using eng::Key;
  if (const float wheel = Input::wheelDelta(); wheel != 0.f) {
    if (SideViewOpen() && roadmapScroll) {
      ScrollRoadMapBy(wheel);
    } else {
      // The sign is turned: a positive wheel step goes back to earlier stages here, while in the
      // road map it moves up.
      ScrollStripBy(-wheel * kWheelStep);
    }
  }
  if (SideViewOpen()) return;
  // After a Tab the keys move among the map's buttons (KeyFocus); an arrow brings them back to the strip.
  if (KeyFocus::Instance()->focused()) return;
  // One step per frame: when several keys go down together the last check wins, so End beats Left.
  // Home and End are turned into a distance from the current focus to share MoveFocus.
  int delta = 0;
  if (Input::GetKeyDown(Key::Left) || Input::GetKeyDown(Key::Up)) delta = -1;
  if (Input::GetKeyDown(Key::Right) || Input::GetKeyDown(Key::Down)) delta = 1;
  if (Input::GetKeyDown(Key::PageUp)) delta = -StageStrip::kButtonsPerPage;
  if (Input::GetKeyDown(Key::PageDown)) delta = StageStrip::kButtonsPerPage;
  if (Input::GetKeyDown(Key::Home)) delta = 1 - focusStage;
  if (Input::GetKeyDown(Key::End))
    delta = std::clamp(DataController::Instance().GetLastClearedStage() + 1, 1, Define::STAGE_MAX) - focusStage;
  if (delta != 0) MoveFocus(delta);
  if (Input::GetKeyDown(Key::Enter)) {
    // ButtonOf finds nothing when the focused stage's page is not among the recycled groups; Enter
    // then does nothing.
    if (UIStageButton* b = ButtonOf(focusStage)) {
      // The focus starts on the next stage to play: Enter opens it at once.
      focusShown_ = true;
      PlaceFocusRing();
      b->Open();
    }
  }
}

void StageScene::ScrollStripBy(float units) {
  if (!stageScroll) return;
  const float range = StageStrip::kWidth - stageScroll->transform().size().x;
  if (range <= 0.f) return;
  eng::ScrollRect* scroll = stageScroll;
  eng::Tweens::Kill(scroll);
  scroll->StopMovement();
  // Starts from where the strip is now, not from the previous target, so a quick second notch adds
  // to the distance covered so far.
  const float from = scroll->horizontalNormalizedPosition();
  const float to = std::clamp(from + units / range, 0.f, 1.f);
  if (to == from) return;
  eng::tw::To(
      eng::TweenTarget(scroll), [scroll] { return scroll->horizontalNormalizedPosition(); },
      [scroll](float v) { scroll->SetHorizontalNormalizedPosition(v); }, to, 0.18f)
      .SetEase(eng::Ease::OutQuad);
}

// Expects roadmapScroll to be set, which HandleKeys checks. It jumps without a tween, and dividing
// by the range turns units into a scroll fraction.
void StageScene::ScrollRoadMapBy(float notches) {
  eng::ScrollRect* scroll = roadmapScroll;
  const float content = scroll->content() ? scroll->content()->transform().size().y : 0.f;
  const float range = content - scroll->transform().size().y;
  if (range <= 0.f) return;
  scroll->StopMovement();
  scroll->SetVerticalNormalizedPosition(
      std::clamp(scroll->verticalNormalizedPosition() + notches * kWheelStep / range, 0.f, 1.f));
}

// Searches only the pages the groups hold at the moment. The button found stands for this stage
// only until its group is relabelled, so look it up again instead of keeping it.
UIStageButton* StageScene::ButtonOf(int stage) const {
  for (StageButtonGroup* g : stageButtonGroups) {
    if (!g) continue;
    for (auto& ref : g->buttons)
      if (UIStageButton* b = ref.get(); b && b->stage == stage) return b;
  }
  return nullptr;
}

void StageScene::GoToMyStage() {
  focusStage = std::clamp(DataController::Instance().GetLastClearedStage() + 1, 1, Define::STAGE_MAX);
  ScrollToStage(focusStage, false);
  // If the stage's page is not labelled yet the ring is hidden here, and SetStageButtons places it
  // once the scroll arrives. It appears only if the focus was already shown.
  PlaceFocusRing();
}

// While the focus is hidden the step is dropped, whichever key it came from: a focus still in view
// is shown where it is.
void StageScene::MoveFocus(int delta) {
  const int target = std::clamp(focusStage + delta, 1, Define::STAGE_MAX);
  if (!focusShown_) {
    // The first key press only shows the focus, on the stage nearest the middle of the view.
    focusShown_ = true;
    if (!StageVisible(focusStage)) focusStage = StageNearestCentre();
  } else {
    focusStage = target;
  }
  // The margin scrolls early: in a view 1000 wide, a stage left of 200 or right of 800 is brought
  // to the middle.
  if (!StageVisible(focusStage, 0.2f)) ScrollToStage(focusStage, false);
  PlaceFocusRing();
}

// Uses the same page and slot arithmetic as StagePosition; the two must agree, or the visibility
// test and the scroll target drift apart.
float StageScene::StageViewX(int stage) const {
  // The stage's x measured from the view's left edge, in strip units.
  const int s = std::clamp(stage - 1, 0, Define::STAGE_MAX - 1);
  const int page = s / StageStrip::kButtonsPerPage, slot = s % StageStrip::kButtonsPerPage;
  const auto& slots = layout_ ? layout_->newPos : StageButtonPosition::DefaultLayout();
  const float x = static_cast<float>(page) * StageStrip::kPageWidth + slots[slot].x + StageStrip::kPageWidth * 0.5f;
  const float w = stageScroll ? stageScroll->transform().size().x : eng::Screen::kReferenceWidth;
  const float offset = stageScroll ? stageScroll->horizontalNormalizedPosition() * (StageStrip::kWidth - w) : 0.f;
  return x - offset;
}

bool StageScene::StageVisible(int stage, float margin) const {
  const float w = stageScroll ? stageScroll->transform().size().x : eng::Screen::kReferenceWidth;
  const float x = StageViewX(stage);
  return x >= w * margin && x <= w * (1.f - margin);
}

// Looks only at labelled buttons, since a fresh button has stage 0. Returns 1 when there are none.
int StageScene::StageNearestCentre() const {
  const float w = stageScroll ? stageScroll->transform().size().x : eng::Screen::kReferenceWidth;
  int best = 1;
  float bestDistance = 1e30f;
  for (StageButtonGroup* g : stageButtonGroups) {
    if (!g) continue;
    for (auto& ref : g->buttons) {
      UIStageButton* b = ref.get();
      if (!b || b->stage < 1) continue;
      const float d = std::abs(StageViewX(b->stage) - w * 0.5f);
      if (d < bestDistance) bestDistance = d, best = b->stage;
    }
  }
  return best;
}

// The ring is attached to the focused button, so it travels with the strip without further work.
// It is switched off when the focus is hidden or no group holds the stage.
void StageScene::PlaceFocusRing() {
  if (!focusRing) return;
  UIStageButton* b = focusShown_ ? ButtonOf(focusStage) : nullptr;
  focusRing->SetActive(b != nullptr);
  if (!b) return;
  focusRing->SetParent(b->object(), false);
  focusRing->transform().SetAnchoredPosition({0.f, 0.f});
  focusRing->SetAsFirstSibling();  // behind the face
}

// focusStage is kept, so the next key press shows the focus there again if that stage is still in
// view.
void StageScene::HideFocus() {
  if (!focusShown_) return;
  focusShown_ = false;
  PlaceFocusRing();
}
