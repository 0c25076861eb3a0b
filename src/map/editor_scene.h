// "Make a board" ("Editor"): a size from 5 to 12, taps that place pairs, and after every change the
// solver's verdict, worked out off the main thread; a unique board can be played, saved to "My boards"
// and shared. Arrows and Enter tap as on the board, + - 0 and Ctrl+wheel zoom, symbols follow the setting.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "boards/board_check.h"
#include "boards/editor_board.h"
#include <glm/glm.hpp>

#include "engine/object.h"
#include "engine/ports/background.h"

namespace eng {
class Button;
class Image;
class ScrollRect;
class Text;
}  // namespace eng

class EditorScene : public eng::Component {
 public:
  enum class Status { kEditing, kChecking, kChecked };

  eng::Object* uiPopup = nullptr;
  eng::Object* grid = nullptr;  // the cells, zoomed inside `view`
  eng::ScrollRect* view = nullptr;
  eng::Text* txtSize = nullptr;
  eng::Text* txtStatus = nullptr;
  eng::Button* btnPlay = nullptr;
  eng::Button* btnSave = nullptr;
  eng::Button* btnShare = nullptr;
  eng::Image* cursor = nullptr;

  // A board handed over for the next visit (one of "My boards").
  static inline std::optional<CodeBoard> loadNext;

  void Resize(int32_t size);
  void TapCell(int32_t cell);
  void Play();
  void Save();
  void Share();
  void ShowMyBoards();
  void ExitToMap();
  void SetZoom(float zoom);

  const boards::EditorBoard& board() const { return board_; }
  Status status() const { return status_; }
  boards::Verdict verdict() const { return checked_.verdict; }
  float zoom() const { return zoom_; }
  int32_t cursorCell() const { return cursorCell_; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  static EditorScene* BuildScene();

 private:
  void BuildGrid();
  void Redraw();
  void Recheck();
  void ShowStatus();
  void MoveCursor(int dx, int dy);
  void FollowCursor();
  void ReadPinch();
  boards::EditorBoard board_{6};
  std::vector<eng::Image*> cells_, points_, symbols_;
  Status status_ = Status::kEditing;
  boards::Checked checked_;
  eng::WorkId work_ = 0;
  float zoom_ = 1.f;
  int32_t cursorCell_ = -1;  // -1 until a key moves it
  std::string note_;         // a one-off line (saved, copied) until the next change
  // Fingers on the screen (id, window pixels) and the pinch they make: the spread and zoom it began at.
  std::vector<std::pair<int, glm::vec2>> fingers_;
  float pinchSpread_ = 0.f, pinchZoom_ = 1.f;
};
