// The stage map ("Stage"): the strip of 900 stage buttons over the theme pictures, the side view
// with the road map, the hint counter, the menu, the black-hole entry and the start-up popups.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/resources.h"
#include "map/stage_button.h"

namespace eng {
class CanvasGroup;
class Image;
class ScrollRect;
class Text;
}  // namespace eng

class StageButtonGroup;
class StageButtonPosition;
class RoadMapTheme;
class GradientBackground;
class UIStageButton;

class StageScene : public eng::Component {
 public:
  static constexpr float kSideOpenX = 222.f;
  static constexpr float kSideClosedX = -231.f;
  static constexpr float kSideSeconds = 0.3f;
  static constexpr float kMaxViewWidth = 7680.f;  // four reference heights

  eng::Object* canvas = nullptr;
  eng::Object* uiPanel = nullptr;
  eng::Object* uiPopup = nullptr;
  eng::Object* uiBottom = nullptr;
  eng::Object* rtTheme = nullptr;
  eng::Object* adsPivot = nullptr;
  eng::Object* panelSide = nullptr;
  eng::Object* panelSideDark = nullptr;
  eng::Object* panelRoadmap = nullptr;
  eng::ScrollRect* roadmapScroll = nullptr;
  std::array<RoadMapTheme*, 20> roadmapThemeArray{};
  eng::ScrollRect* stageScroll = nullptr;
  eng::Object* stagePanel = nullptr;
  eng::ScrollRect* themeScroll = nullptr;
  eng::Object* themeContainer = nullptr;
  // Three pages around the one in the middle of the view; a view wider than three pages adds more.
  std::vector<StageButtonGroup*> stageButtonGroups;
  GradientBackground* gradientBackground = nullptr;
  int bgColorIndex = -1;
  int buttonGroupIndex = -1;
  eng::Object* picturesContainer = nullptr;
  eng::Object* picturesGroup = nullptr;
  eng::Object* btnMenu = nullptr;
  eng::Text* txtHintCount = nullptr;
  eng::Object* btnFbLike = nullptr;
  eng::Template pfStartPopup;
  // Not part of the stock layout: the theme's name over the strip, and the keyboard focus ring.
  eng::Text* txtThemeName = nullptr;
  eng::Object* focusRing = nullptr;

  void UpdateHintCount();
  void ScrollToStage(int stage, bool immediate);
  void OnScroll(glm::vec2 position);
  void ShowStartPopup(int stage);
  // "Clear stage N first" over a locked stage's button, for a moment.
  void ShowLockedNote(UIStageButton* button);
  eng::Object* lockedNote() const { return lockedNote_.get(); }
  void ShowBlackhole();
  // Boards beyond the pack: today's board, a typed or pasted code, the editor.
  void ShowDaily();
  void ShowPlayCode();
  void ShowEditor();
  void ShowMenu();
  void ShowHintPopup();
  void ShowExitPopup();
  void ShowRoadMap();
  void CloseSideView();
  void FacebookLike();
  void RefreshBottomUI();

  // The normalised strip position that centres `stage` (1-based) in a view `viewWidth` wide.
  static float StagePosition(int stage, float viewWidth, const StageButtonPosition* layout);

  // Keyboard: the stage the arrow keys move and Enter opens. The ring shows after the first key.
  int focusStage = 1;
  void MoveFocus(int delta);
  // Scrolls the strip to the next stage to play and puts the keyboard focus there.
  void GoToMyStage();
  void HideFocus();
  bool FocusShown() const { return focusShown_; }
  // The wheel and the keys move the strip this far per notch.
  static constexpr float kWheelStep = 420.f;
  void ScrollStripBy(float units);
  bool SideViewOpen() const;
  UIStageButton* ButtonOf(int stage) const;
  // The slot layout every group and ScrollToStage share.
  eng::Ref<StageButtonPosition> layout_;
  // The social page is a setting; without it the like button stays hidden.
  static bool HasSocialPage();

  // The wall clock of the daily bonus and the like button (tests install a fake one).
  using Clock = std::chrono::system_clock;
  static void SetClock(std::function<Clock::time_point()> now);
  static Clock::time_point Now();
  // A stored tick count: whole decimal text; anything else counts as 0 (never).
  static int64_t StoredTicks(const std::string& key);
  // True when the stored moment is more than exactly one day before now.
  static bool MoreThanADayAgo(const std::string& key);

  // Builds the scene's objects; the scene named "Stage".
  static void BuildScene();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  eng::Ref<eng::Object> lockedNote_;  // the "Clear stage N first" note showing, if any
  eng::Routine StartUp();
  eng::Routine SetStageButtons(int index);
  eng::Routine SetBackgroundColor(int index);
  void HandleKeys();
  void ShowThemeName();
  void PlaceFocusRing();
  bool PopupOpen() const;
  void ScrollRoadMapBy(float notches);
  float StageViewX(int stage) const;
  bool StageVisible(int stage, float margin = 0.f) const;
  int StageNearestCentre() const;
  eng::Object* OpenPopup(const eng::Template& tmpl);
  float RoadmapPositionFor(int lastCleared) const;

  bool focusShown_ = false;
  bool startedUp_ = false;
  float bannerHeight_ = 0.f;
  glm::ivec2 screen_{0, 0};
  float lastViewWidth_ = -1.f;
  // Enough page groups that the pages around the middle one cover a view `width` wide.
  void EnsureButtonGroups(float width);
  int shownTheme_ = -1;
};
