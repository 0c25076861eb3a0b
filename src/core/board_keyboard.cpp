// Keyboard play: the cursor, and keys turned into the board's commands on cell indices.
#include "core/board_keyboard.h"

#include <algorithm>

#include "core/board.h"
#include "core/board_zoom.h"
#include "engine/screen.h"
#include "engine/ui/image.h"

namespace {

// The cursor art: 400 pixels for a cell, its frame and halo within 80 pixels of the edge, the white
// line 22 pixels wide. The line is kept at least this many board units wide.
constexpr float kCursorArtPx = 400.f;
constexpr float kCursorBorderPx = 80.f;
constexpr float kCursorLinePx = 22.f;
constexpr float kCursorMinLine = 6.f;

// No keys before the board is built or once its stage is cleared, as for the pointer.
bool Frozen(const Board* b) { return !b->host() || b->host()->IsGameFinish(); }

}  // namespace

Board* BoardKeyboard::board() const { return object()->GetComponent<Board>(); }

bool BoardKeyboard::carrying() const {
  // A pointer press or drag end in between takes the gesture over.
  const Board* b = board();
  return carriedPair_ > 0 && b && b->activePair == carriedPair_ && b->activePairList && !b->activePairList->empty();
}

void BoardKeyboard::Start() {
  if (cursor) cursor->object()->SetActive(false);
}

void BoardKeyboard::Update() {
  for (const eng::PointerEvent& e : eng::Input::framePointerEvents()) {
    if (e.type != eng::PointerEvent::Type::Down) continue;
    shown_ = false;
    carriedPair_ = 0;
    Place();
    break;
  }
  if (blocked && blocked()) return;
  static constexpr eng::Key kKeys[] = {eng::Key::Left,  eng::Key::Right, eng::Key::Up,  eng::Key::Down,
                                       eng::Key::Space, eng::Key::Enter, eng::Key::H,   eng::Key::R,
                                       eng::Key::Plus,  eng::Key::Minus, eng::Key::Zero,  eng::Key::Z,
                                       eng::Key::Y};
  for (eng::Key k : kKeys) {
    if (!eng::Input::GetKeyDown(k)) continue;
    eng::Ref<eng::Component> alive = ref();
    OnKey(k, eng::Input::modifiers());
    // A restart ends this board within the call.
    if (!alive) return;
  }
}

bool BoardKeyboard::OnKey(eng::Key key, eng::Modifiers mods) {
  Board* b = board();
  if (!b || b->cells.empty() || (blocked && blocked())) return false;
  if (key == eng::Key::Z || key == eng::Key::Y) {
    // Ctrl+Z takes back, Ctrl+Y and Ctrl+Shift+Z give back; the letters alone do nothing.
    if (!mods.ctrl || mods.alt) return false;
    const bool redo = key == eng::Key::Y || mods.shift;
    if (Frozen(b)) return false;
    const bool used = redo ? b->Redo() : b->Undo();
    if (used) {
      carriedPair_ = 0;
      Place();
    }
    return used;
  }
  switch (key) {
    case eng::Key::H:
      if (!onHint) return false;
      // Called on copies: a restart destroys this component during the call.
      if (auto hint = onHint) hint();
      return true;
    case eng::Key::R:
      if (!onRestart) return false;
      if (auto restart = onRestart) restart();  // may destroy this board: nothing after it
      return true;
    case eng::Key::Back:
      if (!carrying()) return false;
      PutDown();
      return true;
    default:
      break;
  }
  if (Frozen(b)) return false;
  if (key == eng::Key::Plus || key == eng::Key::Minus || key == eng::Key::Zero) {
    Zoom(key);
    return true;
  }
  const bool arrow = key == eng::Key::Left || key == eng::Key::Right || key == eng::Key::Up || key == eng::Key::Down;
  if (!arrow && key != eng::Key::Space && key != eng::Key::Enter) return false;
  if (cursor_ < 0 || cursor_ >= static_cast<int32_t>(b->cells.size())) {
    const auto& lines = b->stageData().lines;
    cursor_ = lines.empty() || lines.front().empty() ? 0 : lines.front().front();
  }
  if (!shown_) {
    // The first key only shows where the cursor is.
    shown_ = true;
    Place();
    return true;
  }
  if (key == eng::Key::Left) Move(0, -1);
  if (key == eng::Key::Right) Move(0, 1);
  if (key == eng::Key::Up) Move(-1, 0);
  if (key == eng::Key::Down) Move(1, 0);
  if (!arrow) {
    if (carrying())
      PutDown();
    else
      PickUp();
  }
  Place();
  return true;
}

void BoardKeyboard::Zoom(eng::Key key) {
  Board* b = board();
  BoardZoom* zoom = b->object()->GetComponent<BoardZoom>();
  if (!zoom) return;
  if (key == eng::Key::Zero) {
    zoom->Reset(true);
    return;
  }
  // About the cursor while it shows, so the cell in hand stays put; otherwise about the view's centre.
  glm::vec2 at = zoom->ViewCentreOnScreen();
  if (shown_ && cursor_ >= 0 && cursor_ < static_cast<int32_t>(b->cells.size()))
    at = eng::Screen::WorldToScreen(glm::vec2(b->cells[static_cast<size_t>(cursor_)]->transform().position()));
  const float factor = key == eng::Key::Plus ? BoardZoom::kWheelStep : 1.f / BoardZoom::kWheelStep;
  zoom->ZoomAt(zoom->zoom() * factor, at);
  if (shown_) zoom->Reveal(cursor_);
}

void BoardKeyboard::Move(int32_t dRow, int32_t dColumn) {
  Board* b = board();
  const int32_t n = b->boardSize();
  const int32_t row = cursor_ / n + dRow, column = cursor_ % n + dColumn;
  if (row < 0 || row >= n || column < 0 || column >= n) return;
  const int32_t to = row * n + column;
  if (!carrying()) {
    carriedPair_ = 0;
    cursor_ = to;
    return;
  }
  // The cursor never leaves the board, so its cell is always one the board has.
  b->MoveTo(to, Board::CellCenter(to, n));
  // The cursor stays on the head: a refused step leaves it where the flow ends.
  if (b->activePairList && !b->activePairList->empty()) cursor_ = b->activePairList->back()->index;
}

void BoardKeyboard::PickUp() {
  Board* b = board();
  const Cell* cell = b->cells[static_cast<size_t>(cursor_)];
  if (cell->Pair() <= 0) return;
  b->Press(cursor_, Board::CellCenter(cursor_, b->boardSize()));
  carriedPair_ = b->activePair == cell->Pair() ? cell->Pair() : 0;
}

void BoardKeyboard::PutDown() {
  Board* b = board();
  carriedPair_ = 0;
  b->Release();
  b->Lift();
}

void BoardKeyboard::Place() {
  if (!cursor) return;
  Board* b = board();
  const bool show = shown_ && b && !Frozen(b) && !b->cells.empty();
  cursor->object()->SetActive(show);
  if (!show) return;
  const int32_t n = b->boardSize();
  const float size = Board::CellSize(n);
  cursor->transform().SetLocalPosition(Board::CellCenter(cursor_, n));
  cursor->transform().sizeDelta = glm::vec2(size);
  // Sliced, so the frame keeps a line that reads on a dense board instead of thinning with the cell.
  cursor->type = eng::Image::Type::Sliced;
  cursor->border = glm::vec4(kCursorBorderPx);
  cursor->pixelsPerUnitMultiplier =
      std::max(2.f * kCursorBorderPx / size, std::min(kCursorArtPx / size, kCursorLinePx / kCursorMinLine));
  // A zoomed board keeps the cursor in view.
  if (auto* zoom = b->object()->GetComponent<BoardZoom>()) zoom->Reveal(cursor_);
  const Cell* cell = b->cells[static_cast<size_t>(cursor_)];
  // White while looking, the pair's colour while drawing, lightened so it stands out over the pair's
  // own end point and path.
  cursor->color = carrying() ? eng::Lerp(cell->PairColor(carriedPair_), eng::Color::White(), 0.45f)
                             : eng::Color(1.f, 1.f, 1.f, 0.9f);
  cursor->object()->SetAsLastSibling();
}
