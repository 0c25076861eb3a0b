// The "Blackhole" scene's controller: an endless run of random stages against one shared move
// budget; a spent budget throws the board's cells into the air before the result popup.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/tween/tween.h"
#include "modes/blackhole_run.h"

class Board;
struct StageData;
namespace eng {
class Button;
class Canvas;
class ParticleSystem;
class Text;
}  // namespace eng

class BlackholeScene : public eng::Component {
 public:
  // The name the start and result popups load the scene by.
  static constexpr const char* kSceneName = "Blackhole";
  static constexpr float kIdleHighlightSeconds = 5.f;
  // The collapse: every cell falls 50 times harder than the world's gravity after a kick
  // straight up of a random strength, given at the world origin so off-centre cells spin.
  static constexpr float kCollapseGravityScale = 50.f;
  static constexpr float kCollapseImpulseMin = 80.f;
  static constexpr float kCollapseImpulseMax = 160.f;
  // Real seconds from the collapse to the result popup.
  static constexpr float kResultDelaySeconds = 1.2f;

  // References set by the scene's builder.
  eng::Canvas* canvas = nullptr;
  eng::Object* hintHighlighter = nullptr;
  eng::Object* hintLight = nullptr;
  eng::Text* blackScoreTxt = nullptr;
  eng::Text* topScoreTxt = nullptr;  // the stored best, under the score
  eng::Object* uiPanel = nullptr;
  eng::Object* uiPopup = nullptr;
  eng::Object* uiBottom = nullptr;
  eng::Object* adsPivot = nullptr;
  eng::Object* gameArea = nullptr;    // lifted above the banner
  eng::Object* gameParent = nullptr;  // the board's parent, scaled to fit the area
  eng::Text* blackScoreTitle = nullptr;
  eng::Text* moveText = nullptr;
  eng::Text* flowText = nullptr;
  eng::Text* txtBlackHole = nullptr;
  eng::Text* moveCountText = nullptr;
  eng::Text* flowCountText = nullptr;
  eng::Text* flowCountMaxText = nullptr;
  eng::Text* hintCountText = nullptr;
  eng::Text* hintFreeText = nullptr;
  eng::Object* hintBadge = nullptr;  // the disc behind hintCountText, shown with it
  eng::Text* txtStatus = nullptr;  // shown only when a stage cannot be loaded
  eng::ParticleSystem* starSnow = nullptr;
  eng::ParticleSystem* starBoom = nullptr;
  eng::Button* btnMenu = nullptr;
  eng::Button* btnHint = nullptr;
  eng::Button* btnUndo = nullptr;

  bool isIdle = false;
  float idleTime = 0.f;

  // Buttons.
  void UseHint();
  void ShowMenu();
  // Called by the settings and free-hint popups.
  void RestartGame();
  // Leaves for the map; a run with a score still going asks first (the score would be thrown away).
  void ExitToMap();
  // Leaves at once.
  void LeaveToMap();
  void SetHintCountText(int32_t value);

  // Board notifications.
  void OnIdleStatusChanged(bool idle);
  void OnMoved();
  // The undo button: takes back the board's last change; the budget is not refunded.
  void UndoMove();
  void OnFlowCountChanged();
  void OnGameFinished();
  // The move that cleared the board: the clear scores and a raised top score is on disk at once.
  void OnStageCleared();

  void StartGame();
  void StageClear();
  void StageFailed();
  void RefreshBottomUI();
  // Scales and places the board's parent between the read-outs and the buttons.
  void FitBoard();
  void ShowHintPopup();

  int32_t blackScore() const { return run_.score(); }
  const BlackholeRun& run() const { return run_; }
  // Tests and tools set up a run through this (a high score, a nearly spent budget).
  BlackholeRun& run() { return run_; }
  Board* board() const { return board_.get(); }
  // The number the move read-out shows (or is counting to).
  int32_t shownMoves() const { return shownMoves_; }
  bool collapsed() const { return collapsed_; }

  void OnApplicationFocus(bool focused) override { windowFocused_ = focused; }
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

  // Builds the scene's objects: the scene named "Blackhole".
  static void BuildScene();
  // The popup templates of the mode, at their PrefabPool paths.
  static void RegisterTemplates();

 private:
  eng::Routine BeginRun();
  // Draws and parses a stage for `score` into Static's stage; false (with a message shown) when none loads.
  bool LoadStage(int32_t score);
  void DestroyBoard();
  void Collapse();
  void DropFallenCells();
  void ShowHighlight(bool on);
  void ShowTopScore(int32_t top);
  // Stores the run's score as the top score when it beats it, flushed: a clear or a run's end is never
  // lost to a quit or a crash during the animations that follow.
  void RecordTopScore();

  BlackholeRun run_;
  eng::Ref<Board> board_;
  int32_t shownMoves_ = 0;
  int32_t scoreBeforeClear_ = 0;  // the score read-out counts up from it when the next board comes
  int32_t runStartTop_ = 0;  // the stored best when the run began: beating it is a new best
  bool collapsed_ = false;
  bool windowFocused_ = true;
  eng::Sequence startSequence_;
  eng::Tween clearDelay_;
  eng::Tween resultDelay_;
};
