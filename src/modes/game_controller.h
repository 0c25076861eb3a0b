// The "Game" scene's controller: one numbered stage, its read-outs, hints, the idle highlight, the menu,
// the clear effects and the success popup, over the theme backdrop.
#pragma once

#include <cstdint>
#include <string>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/tween/tween.h"
#include "modes/stage_result.h"

namespace eng {
class Button;
class Canvas;
class ParticleSystem;
class ScrollRect;
class Text;
}  // namespace eng

class Board;
class GradientBackground;
class StageButtonPosition;
class ThemeContainer;

class GameController : public eng::Component {
 public:
  static constexpr float kIdleHighlightSeconds = 5.f;
  static constexpr float kClockDelaySeconds = 1.f;
  static constexpr float kSuccessDelaySeconds = 1.f;

  eng::Ref<Board> board;
  bool isIdle = false;
  float idleTime = 0.f;
  int32_t bgColorIndex = -1;
  bool backgroundInited = false;

  eng::Canvas* canvas = nullptr;
  eng::Object* hintHighlighter = nullptr;
  eng::Object* hintLight = nullptr;
  eng::Object* uiPanel = nullptr;
  eng::Object* gameParent = nullptr;
  eng::Object* rtTheme = nullptr;
  eng::Object* adsPivot = nullptr;
  eng::Object* uiBottom = nullptr;
  eng::Object* uiPopup = nullptr;
  eng::Object* stagePopup = nullptr;
  eng::Text* stageText = nullptr;
  eng::Text* txtCurrentStage = nullptr;
  eng::Text* playTimeText = nullptr;
  eng::Text* moveCountText = nullptr;
  eng::Text* flowCountText = nullptr;
  eng::Text* flowCountMaxText = nullptr;
  eng::Text* txtBoardNote = nullptr;  // a code board's note (several solutions), empty otherwise
  eng::Text* hintCountText = nullptr;
  eng::Text* hintFreeText = nullptr;
  eng::Object* hintBadge = nullptr;  // the disc behind hintCountText, shown with it
  eng::ScrollRect* themeScroll = nullptr;
  StageButtonPosition* themeSlots = nullptr;  // the slot layout the scroll carries
  ThemeContainer* themeContainer = nullptr;
  GradientBackground* gradientBackground = nullptr;
  eng::ParticleSystem* starSnow = nullptr;
  eng::ParticleSystem* starBoom = nullptr;
  eng::Button* btnMenu = nullptr;
  eng::Button* btnHint = nullptr;
  eng::Button* btnUndo = nullptr;

  // Buttons.
  void UseHint();
  void ShowMenu();
  // Other scenes' popups.
  void StartGame();
  void RestartGame();
  void ExitToMap();
  void SetHintCountText(int32_t value);

  // The board's notifications.
  void OnIdleStatusChanged(bool idle);
  void OnMoved();
  // The undo button: takes back the board's last change (no move, and none given back).
  void UndoMove();
  void OnFlowCountChanged();
  void OnGameFinished();
  // The play session's completion event, raised by the drag end that cleared the stage: the clear is
  // recorded and on disk before any effect plays.
  void OnStageCleared();
  // What the last clear of this scene recorded; the result popup shows it.
  stage_result::Recorded lastClear;

  void RefreshBottomUI();
  void ScrollToStage(int32_t stage, bool immediate);
  // The normalised scroll position that brings a stage's button to the middle of a view `viewWidth` wide.
  static float ScrollPositionOf(int32_t stage, float viewWidth, const StageButtonPosition* slots);
  eng::Routine SetBackgroundColor(int32_t index);
  void ShowSuccessPopup();
  void ShowHintPopup();

  // The clock and idle timer for one frame of `dt` seconds (Update passes the frame time).
  void Tick(float dt);
  // "{0:F2}" of the invariant culture.
  static std::string FormatClock(float seconds);

  void OnApplicationFocus(bool focused) override { windowFocused_ = focused; }
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  // After every update, the keys' and the pointer's included: the undo button shows what they left.
  void LateUpdate() override;

  // Builds the "Game" scene's objects around a GameController.
  static GameController* BuildScene();

 private:
  eng::Routine StartAfterAFrame();
  void SetHighlight(bool on);
  void ShowStageError();
  eng::Tween clockStart_;
  eng::Tween successLater_;
  bool windowFocused_ = true;
  bool resultShown_ = false;  // this game's result popup has opened (the Back key may leave after it)
};
