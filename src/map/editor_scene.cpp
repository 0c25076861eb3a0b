// The editor: its layout, taps, keys and zoom, and the verdict after every change.
#include "map/editor_scene.h"

#include <algorithm>

#include "core/cell.h"
#include "core/cell_palette.h"
#include "engine/input.h"
#include "engine/l10n/localization.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "map/board_popups.h"
#include "map/map_nav.h"
#include "map/map_ui.h"
#include "map/visible_rect.h"
#include "modes/code_board.h"
#include "modes/theme_backdrop.h"
#include "shell/popup_parts.h"
#include "shell/sb_button.h"
#include "shell/vx_popup.h"
#include "state/code_progress.h"
#include "state/define.h"
#include "state/game_data.h"

namespace {
// Runs the board editor: BuildScene lays out the canvas and wires the buttons, Start fills the
// grid from the board, and taps, keys, pinches and the wheel then change the board, the cursor or
// the zoom. A changed board is redrawn and handed to Recheck, whose verdict arrives later from
// background work and is shown by ShowStatus. Play, Save and Share act only once a check has
// finished. Cells are numbered row by row from the top left, and cells_, points_ and symbols_
// share that index, so the three are rebuilt together.
constexpr float kView = 960.f;  // the board's square on the canvas
// A step multiplies or divides the zoom, so from 1 it goes 1.25, 1.56, 1.95, 2.44 and then 3,
// where SetZoom clamps 3.05. Stepping back from 3 gives 2.4, not 2.44.
constexpr float kZoomStep = 1.25f, kMaxZoom = 3.f;
}  // namespace

// Opens the board left in loadNext, or an empty hand-over's default from board_. If Load refuses
// the board, the editor starts at size 6 instead.
void EditorScene::Start() {
  if (loadNext) {
    if (!board_.Load(*loadNext)) board_.Resize(6);
    // loadNext is static and outlives the scene, so it is emptied here; otherwise the next visit
    // would open the same board again.
    loadNext.reset();
  }
  BuildGrid();
  Recheck();
}

// Drops the check that is still pending. Its result callback also tests its reference to the
// scene, so a result that still arrives finds nothing to write to.
void EditorScene::OnDestroy() {
  if (work_) eng::BackgroundWork::Get().Cancel(work_);
  work_ = 0;
}

// The - and + buttons pass the current size minus or plus one without a test, so the limits are
// kept here. An unchanged size returns before the board is touched or a new check starts.
void EditorScene::Resize(int32_t size) {
  if (size < boards::EditorBoard::kMinSize || size > boards::EditorBoard::kMaxSize || size == board_.size()) return;
  board_.Resize(size);
  // An index means another cell once the width changes: 7 is column 1, row 1 on a 6x6 board but
  // column 2, row 1 on a 5x5 one, and 35 would be off it. A visible cursor therefore returns to
  // cell 0 and a hidden one stays hidden.
  cursorCell_ = cursorCell_ < 0 ? -1 : 0;
  BuildGrid();
  Recheck();
}

// Replaces all cell objects with n * n new ones. It has to run whenever the board's size may have
// changed, because Redraw and SetZoom walk cells_ and read the board by the same index.
void EditorScene::BuildGrid() {
  if (!grid) return;
  // The children are collected first because destroying them changes the list being walked. The
  // cursor is also a child of the grid and is left out, so it survives the rebuild.
  std::vector<eng::Object*> old;
  for (const auto& child : grid->children())
    if (!cursor || child.get() != cursor->object()) old.push_back(child.get());
  for (eng::Object* o : old) eng::DestroyImmediate(o);
  // These hold plain pointers to the objects just destroyed, so they are emptied before anything
  // can read them.
  cells_.clear();
  points_.clear();
  symbols_.clear();
  const int32_t n = board_.size();
  // On a 6x6 board a cell is 960 / 6 = 160 wide and its picture 154, which leaves a gap of 6
  // between neighbours.
  const float cell = kView / static_cast<float>(n);
  for (int32_t i = 0; i < n * n; ++i) {
    // Every cell starts at the centre of the grid; SetZoom at the end puts each in its place.
    eng::Image* bg = map_ui::Picture(grid, "Cell" + std::to_string(i), "Sprites/cell_bg", {0.f, 0.f},
                                     {cell - 6.f, cell - 6.f}, {1.f, 1.f, 1.f, 0.14f});
    // The background takes the tap for the whole cell. The point and the symbol above it are not
    // raycast targets, so they don't get in its way.
    bg->raycastTarget = true;
    // The index is captured by value, so each button keeps its own cell number after the loop
    // moves on.
    SBButton* b = map_ui::MakeButton(bg->object(), [this, i] { TapCell(i); });
    b->m_TweenButton = false;
    eng::Image* point = map_ui::Picture(bg->object(), "Point", "Sprites/point", {0.f, 0.f}, {0.f, 0.f});
    // Anchors are shares of the cell, so with a zero sizeDelta the point spans 78% of it and the
    // symbol below 42%, and both follow the cell when the zoom resizes it.
    point->transform().anchorMin = {0.11f, 0.11f};
    point->transform().anchorMax = {0.89f, 0.89f};
    point->transform().sizeDelta = {0.f, 0.f};
    point->raycastTarget = false;
    eng::Image* symbol = map_ui::Picture(bg->object(), "Symbol", "Sprites/symbol_0", {0.f, 0.f}, {0.f, 0.f});
    symbol->transform().anchorMin = {0.29f, 0.29f};
    symbol->transform().anchorMax = {0.71f, 0.71f};
    symbol->transform().sizeDelta = {0.f, 0.f};
    symbol->raycastTarget = false;
    cells_.push_back(bg);
    points_.push_back(point);
    symbols_.push_back(symbol);
  }
  // The new cells were added after the cursor and would be drawn over it, so it is moved to the
  // end again.
  if (cursor) cursor->object()->SetAsLastSibling();
  SetZoom(1.f);
  Redraw();
}

// Brings the existing pictures in line with board_, the symbol setting and the cursor, without
// creating objects. A negative colour means an empty cell, whose point and symbol are switched
// off.
void EditorScene::Redraw() {
  const auto& palette = DefaultPairColors();
  const bool symbolsOn = GameData::Instance()->IsSymbolsOn();
  for (size_t i = 0; i < cells_.size(); ++i) {
    const int k = board_.ColourAt(static_cast<int32_t>(i));
    points_[i]->object()->SetActive(k >= 0);
    symbols_[i]->object()->SetActive(k >= 0 && symbolsOn);
    if (k < 0) continue;
    eng::Color c = palette[static_cast<size_t>(k)];
    if (k == board_.open()) c.a = 0.55f;  // waiting for its partner
    points_[i]->color = c;
    // The remainder keeps the number within the available symbols, so colours beyond the last
    // symbol start again from the first.
    symbols_[i]->texture = "Sprites/symbol_" + std::to_string(k % Cell::kSymbolCount);
    // Weighted brightness, with green counting most. Pure blue gives 0.07 and gets a white symbol;
    // a gold of 1, 0.84, 0.4 gives 0.84 and gets a dark one.
    const float luma = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
    symbols_[i]->color = luma > 0.45f ? eng::Color{0.06f, 0.08f, 0.13f, 0.85f} : eng::Color{1.f, 1.f, 1.f, 0.95f};
  }
  if (txtSize) txtSize->text = eng::FormatText("{0}x{0}", {std::to_string(board_.size())});
  if (cursor) {
    const bool shown = cursorCell_ >= 0 && static_cast<size_t>(cursorCell_) < cells_.size();
    cursor->object()->SetActive(shown);
    if (shown) {
      const eng::Transform& at = cells_[static_cast<size_t>(cursorCell_)]->transform();
      // The cursor copies the place and size of its cell, so cells must be laid out before Redraw
      // runs. The extra 10 lets it stand out by 5 on each side.
      cursor->transform().SetAnchoredPosition(at.anchoredPosition());
      cursor->transform().sizeDelta = at.sizeDelta + glm::vec2(10.f);
    }
  }
}

// Serves both the cell buttons and the Enter and Space keys. An ignored tap changes nothing, so
// the note and the verdict stay; any other tap makes both out of date.
void EditorScene::TapCell(int32_t cell) {
  if (board_.TapCell(cell) == boards::EditorBoard::Tap::kIgnored) return;
  note_.clear();
  Redraw();
  Recheck();
}

// Must follow every change of the board. It cancels the running check and forgets its verdict; if
// Board() yields nothing the state is kEditing and no work starts, otherwise it is kChecking until
// the result comes.
void EditorScene::Recheck() {
  if (work_) eng::BackgroundWork::Get().Cancel(work_);
  work_ = 0;
  checked_ = {};
  auto b = board_.Board();
  status_ = b ? Status::kChecking : Status::kEditing;
  // Shown before the work starts, so Play, Save and Share are switched off at once and can't act
  // on the previous board's verdict.
  ShowStatus();
  if (!b) return;
  // The screen never waits: each change starts a new check and drops the one before.
  eng::Ref<EditorScene> self = RefTo(this);
  // The worker gets its own copy, since taps may change board_ while the check is running.
  const CodeBoard board = *b;
  work_ = eng::RunInBackground<boards::Checked>(
      [board](const eng::CancelFlag& cancel) {
        // Taps faster than the checks: the ones dropped before they began are skipped.
        return cancel ? boards::Checked{} : boards::Check(board, boards::EditorWork(board.size));
      },
      [self](boards::Checked checked) {
        // The scene may have been destroyed while the check ran, so the reference is tested before
        // any member is written.
        EditorScene* s = self.get();
        if (!s) return;
        // Zero means that no check is pending, so a later Recheck or OnDestroy won't cancel work
        // that has already ended.
        s->work_ = 0;
        s->checked_ = std::move(checked);
        s->status_ = Status::kChecked;
        s->ShowStatus();
      });
}

// Picks one line by priority: the note, the verdict, the running check, an open pair, a full
// board, then a hint. With no open pair, exactly one pair asks for more, while zero, or two and
// up, show the starting hint. It then sets the three buttons from the same state.
void EditorScene::ShowStatus() {
  using eng::Localization;
  std::string text;
  if (!note_.empty())
    text = note_;
  else if (status_ == Status::kChecked)
    text = Localization::Translate(code_board::VerdictTerm(checked_.verdict));
  else if (status_ == Status::kChecking)
    text = Localization::Translate("Checking");
  else if (board_.open() >= 0)
    text = Localization::Translate("EditorPartner");
  else if (board_.pairs() >= boards::EditorBoard::kColours)
    text = Localization::Translate("EditorFull");
  else if (board_.pairs() < 2)
    text = board_.pairs() == 0 ? Localization::Translate("EditorStart") : Localization::Translate("EditorMorePairs");
  else
    text = Localization::Translate("EditorStart");
  if (txtStatus) {
    txtStatus->text = text;
    // The colour follows the verdict even while a note replaces the text, so "Saved" on a unique
    // board appears in gold.
    txtStatus->color = status_ == Status::kChecked && checked_.verdict == boards::Verdict::kNone
                           ? eng::Color(1.f, 0.55f, 0.5f, 1.f)
                           : status_ == Status::kChecked && checked_.verdict == boards::Verdict::kUnique
                                 ? map_ui::kGold
                                 : popup_parts::kBodyColor;
  }
  const bool checked = status_ == Status::kChecked;
  const bool unique = checked && checked_.verdict == boards::Verdict::kUnique;
  // Too hard to decide is still playable; several too (any cover clears it); none is not.
  const bool playable = checked && checked_.verdict != boards::Verdict::kNone;
  // Sets the click state and the tint together, so a button that looks neutral can't be pressed. A
  // missing button or image is skipped.
  auto look = [](eng::Button* b, bool on, eng::Color color) {
    if (!b) return;
    b->interactable = on;
    if (auto* img = b->object()->GetComponent<eng::Image>()) img->color = on ? color : popup_parts::kNeutral;
  };
  look(btnPlay, playable, popup_parts::kPrimary);
  // Saving and sharing ask for more than playing does: a board with several solutions enables Play
  // but leaves these two neutral.
  look(btnSave, unique, popup_parts::kSecondary);
  look(btnShare, unique, popup_parts::kSecondary);
}

// Repeats the test behind the button's state, so a call from elsewhere can't open an unchecked
// board or one without a solution.
void EditorScene::Play() {
  auto b = board_.Board();
  if (!b || status_ != Status::kChecked || checked_.verdict == boards::Verdict::kNone) return;
  CodePlay play;
  play.fromEditor = true;
  loadNext = *b;  // back from play, the editor opens on the same board
  code_board::Open(*b, checked_, play);
}

void EditorScene::Save() {
  auto b = board_.Board();
  if (!b || status_ != Status::kChecked || checked_.verdict != boards::Verdict::kUnique) return;
  // The saved code is put into canonical form first, whereas Share shows the encoding as it is.
  code_progress::SaveMyBoard(board_code::Canonical(board_code::Encode(*b)));
  // The note takes the place of the verdict in the status line until a tap that changes the board,
  // or a picked board, clears it.
  note_ = eng::Localization::Translate("Saved");
  ShowStatus();
}

// Does nothing without a unique verdict, a registered template or the popup layer.
void EditorScene::Share() {
  auto b = board_.Board();
  if (!b || status_ != Status::kChecked || checked_.verdict != boards::Verdict::kUnique) return;
  auto tmpl = eng::Resources::LoadTemplate(SharePopup::kTemplatePath);
  if (!tmpl || !uiPopup) return;
  if (auto* popup = VxPopup::Create<SharePopup>(*tmpl, uiPopup)) popup->ShowCode(board_code::Encode(*b));
}

void EditorScene::ShowMyBoards() {
  auto tmpl = eng::Resources::LoadTemplate(MyBoardsPopup::kTemplatePath);
  if (!tmpl || !uiPopup) return;
  // The popup calls back at a later time, so it holds a reference that can be tested instead of a
  // bare pointer to the scene.
  eng::Ref<EditorScene> self = RefTo(this);
  if (auto* popup = VxPopup::Create<MyBoardsPopup>(*tmpl, uiPopup))
    popup->onPick = [self](const CodeBoard& b) {
      EditorScene* s = self.get();
      if (!s || !s->board_.Load(b)) return;
      s->note_.clear();
      // A picked board may have another size, so the grid is rebuilt rather than only redrawn.
      // When Load refuses it, neither the grid nor the verdict is renewed.
      s->BuildGrid();
      s->Recheck();
    };
}

void EditorScene::ExitToMap() { map_nav::LoadScene(Define::SCENE_STAGE); }

// Zooms by enlarging the grid inside the fixed view and laying out every cell again, not by
// scaling. The value is clamped to 1 through kMaxZoom, so callers may pass any product.
void EditorScene::SetZoom(float zoom) {
  zoom_ = std::clamp(zoom, 1.f, kMaxZoom);
  if (!grid) return;
  const float side = kView * zoom_;
  grid->transform().sizeDelta = {side, side};
  const int32_t n = board_.size();
  const float cell = side / static_cast<float>(n);
  for (size_t i = 0; i < cells_.size(); ++i) {
    const auto k = static_cast<int32_t>(i);
    // Positions are cell centres measured from the grid's centre, with y growing upwards while
    // rows go down. At zoom 1 on a 6x6 board, cell 0 lies at -400, 400 and cell 7 at -240, 240.
    cells_[i]->transform().SetAnchoredPosition({(static_cast<float>(k % n) + 0.5f) * cell - side * 0.5f,
                                                side * 0.5f - (static_cast<float>(k / n) + 0.5f) * cell});
    // The gap grows with the zoom: at zoom 2 a 6x6 board has cells 320 apart and 308 wide.
    cells_[i]->transform().sizeDelta = {cell - 6.f * zoom_, cell - 6.f * zoom_};
  }
  // The view is centred first; FollowCursor then overrides this when the board is zoomed and a
  // cursor is shown. Redraw comes in between to move the cursor's picture onto the resized cell.
  if (view) view->SetNormalizedPosition({0.5f, 0.5f});
  Redraw();
  FollowCursor();
}

void EditorScene::MoveCursor(int dx, int dy) {
  const int32_t n = board_.size();
  if (cursorCell_ < 0) {
    cursorCell_ = 0;  // the first key only shows the cursor
  } else {
    // Column and row are clamped separately, so the cursor stops at the edge instead of wrapping:
    // right from cell 5 on a 6x6 board stays at 5 and does not go on to 6.
    const int32_t x = std::clamp(cursorCell_ % n + dx, 0, n - 1), y = std::clamp(cursorCell_ / n + dy, 0, n - 1);
    cursorCell_ = y * n + x;
  }
  Redraw();
  FollowCursor();
}

void EditorScene::FollowCursor() {
  // A zoomed board keeps the cursor in view.
  const int32_t n = board_.size();
  if (!view || zoom_ <= 1.f || cursorCell_ < 0) return;
  // Maps the first and last column to 0 and 1, and flips the rows because 1 is the top. Cell 8 on
  // a 6x6 board, column 2 and row 1, scrolls to 0.4, 0.8.
  view->SetNormalizedPosition({static_cast<float>(cursorCell_ % n) / static_cast<float>(std::max(1, n - 1)),
                               1.f - static_cast<float>(cursorCell_ / n) / static_cast<float>(std::max(1, n - 1))});
}

void EditorScene::ReadPinch() {
  // Two fingers zoom by how far apart they move, as on the board.
  for (const eng::PointerEvent& e : eng::Input::framePointerEvents()) {
    if (e.pointerId < 1) continue;  // the mouse taps and drags
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.first == e.pointerId; });
    if (e.type == eng::PointerEvent::Type::Up) {
      if (it != fingers_.end()) fingers_.erase(it);
      // Any lifted finger ends the pinch. The next pair measures its own starting spread, so the
      // zoom doesn't jump when a finger is set down elsewhere.
      pinchSpread_ = 0.f;
    } else if (it != fingers_.end()) {
      it->second = e.screen;
    } else {
      fingers_.push_back({e.pointerId, e.screen});
    }
  }
  // One finger, or three and more, leave the zoom alone.
  if (fingers_.size() != 2) return;
  const float spread = glm::length(fingers_[0].second - fingers_[1].second);
  if (pinchSpread_ <= 0.f) {
    // At least 1, because the spread is divided by below and a value of zero means that no pinch
    // has begun.
    pinchSpread_ = std::max(spread, 1.f);
    pinchZoom_ = zoom_;
  } else if (spread > 0.f) {
    // Works from the values at the start of the pinch, not from the last frame, so rounding
    // doesn't build up. A pinch begun at zoom 1.2 with a spread of 200 gives 1.8 at 300.
    SetZoom(pinchZoom_ * spread / pinchSpread_);
  }
}

void EditorScene::Update() {
  // Read before the early returns below, so a finger lifted while a popup is open still leaves
  // fingers_.
  ReadPinch();
  if (eng::Input::GetKeyUp(eng::Key::Back)) {
    // A popup that takes the key keeps the editor open; otherwise Back leaves for the map.
    if (VxPopup::RouteBackKey()) return;
    ExitToMap();
    return;
  }
  if (VxPopup::GetPopupCount() > 0) return;  // keys belong to the popup on top
  using eng::Input;
  using eng::Key;
  if (Input::GetKeyDown(Key::Left)) MoveCursor(-1, 0);
  if (Input::GetKeyDown(Key::Right)) MoveCursor(1, 0);
  if (Input::GetKeyDown(Key::Up)) MoveCursor(0, -1);
  if (Input::GetKeyDown(Key::Down)) MoveCursor(0, 1);
  if ((Input::GetKeyDown(Key::Enter) || Input::GetKeyDown(Key::Space)) && cursorCell_ >= 0) TapCell(cursorCell_);
  if (Input::GetKeyDown(Key::Plus)) SetZoom(zoom_ * kZoomStep);
  if (Input::GetKeyDown(Key::Minus)) SetZoom(zoom_ / kZoomStep);
  if (Input::GetKeyDown(Key::Zero)) SetZoom(1.f);
  if (const float w = Input::wheelDelta(); w != 0.f && Input::modifiers().ctrl)
    SetZoom(w > 0.f ? zoom_ * kZoomStep : zoom_ / kZoomStep);
}

// Builds the object tree and fills the scene's public pointers; the cells come later, from
// BuildGrid in Start, which does nothing while grid is null. The buttons capture the scene, which
// sits on the canvas above them.
EditorScene* EditorScene::BuildScene() {
  eng::Object* canvas = eng::CreateCanvas("Canvas", 0);
  auto* scene = canvas->AddComponent<EditorScene>();
  eng::Object* backdrop = eng::CreateUIObject("Backdrop", canvas);
  backdrop->transform().StretchToParent();
  backdrop->transform().SetOffsetMin({-2000.f, -2000.f});
  backdrop->transform().SetOffsetMax({2000.f, 2000.f});
  GradientBackground::Create(backdrop)->SetColor(4);
  eng::Object* screen = eng::CreateUIObject("Screen", canvas);
  screen->AddComponent<VisibleRect>();

  map_ui::OneLine(map_ui::Label(screen, "Title", {0.f, 800.f}, {700.f, 110.f}, 70.f, popup_parts::kTitleColor,
                                "MakeABoard"));
  // Right to left, the way back and "My boards" change sides, as the map's bars do.
  map_ui::Mirrored(map_ui::RoundButton(screen, "Back", {-440.f, 800.f}, 124.f, {0.05f, 0.07f, 0.14f, 0.55f},
                                       "Sprites/icon_back", [scene] { scene->ExitToMap(); })
                       ->object());
  map_ui::Mirrored(map_ui::RoundButton(screen, "MyBoards", {440.f, 800.f}, 124.f, {0.05f, 0.07f, 0.14f, 0.55f},
                                       "Sprites/icon_records", [scene] { scene->ShowMyBoards(); })
                       ->object());

  // Size: - 7x7 +
  map_ui::OneLine(map_ui::Label(screen, "SizeLabel", {-330.f, 650.f}, {260.f, 80.f}, 46.f, popup_parts::kBodyColor,
                                "BoardSizeLabel"));
  eng::Text* sign = nullptr;
  map_ui::PillButton(screen, "Smaller", {-110.f, 650.f}, {110.f, 100.f}, map_ui::kSlate, {},
                     [scene] { scene->Resize(scene->board().size() - 1); }, {}, &sign);
  // The pill was given an empty term, so its caption is written here and isn't translated. The
  // same pointer is filled again by the second button.
  sign->text = "-";
  sign->fontSize = 64.f;
  scene->txtSize = map_ui::Label(screen, "Size", {70.f, 650.f}, {200.f, 80.f}, 54.f, eng::Color::White());
  map_ui::PillButton(screen, "Larger", {250.f, 650.f}, {110.f, 100.f}, map_ui::kSlate, {},
                     [scene] { scene->Resize(scene->board().size() + 1); }, {}, &sign);
  sign->text = "+";
  sign->fontSize = 64.f;

  // The board: a clipped view the zoomed grid scrolls in.
  eng::Object* viewport = eng::CreateUIObject("BoardView", screen);
  viewport->transform().sizeDelta = {kView, kView};
  viewport->transform().SetAnchoredPosition({0.f, 80.f});
  auto* frame = viewport->AddComponent<eng::Image>();
  frame->color = {0.f, 0.f, 0.f, 0.25f};
  viewport->AddComponent<eng::RectMask>();
  eng::Object* grid = eng::CreateUIObject("Grid", viewport);
  // As large as the view at zoom 1, so there is something to scroll only once SetZoom enlarges it.
  grid->transform().sizeDelta = {kView, kView};
  scene->grid = grid;
  auto* scroll = viewport->AddComponent<eng::ScrollRect>();
  scroll->horizontal = scroll->vertical = true;
  scroll->inertia = false;
  scroll->SetViewport(viewport);
  scroll->SetContent(grid);
  scene->view = scroll;
  // A child of the grid, so it scrolls with the cells; BuildGrid has to spare it when it clears
  // them.
  scene->cursor = map_ui::Picture(grid, "Cursor", "Sprites/key_cursor", {0.f, 0.f}, {100.f, 100.f}, map_ui::kGold);
  scene->cursor->raycastTarget = false;
  scene->cursor->object()->SetActive(false);

  scene->txtStatus = map_ui::OneLine(map_ui::Label(screen, "Status", {0.f, -465.f}, {980.f, 70.f}, 42.f,
                                                   popup_parts::kBodyColor, {}, "Quicksand-Bold"));
  eng::Text* caption = nullptr;
  scene->btnPlay = map_ui::PillButton(screen, "Play", {0.f, -595.f}, {560.f, 140.f}, popup_parts::kNeutral, "Play",
                                      [scene] { scene->Play(); }, "Sprites/icon_play", &caption);
  scene->btnSave = map_ui::PillButton(screen, "Save", {-250.f, -750.f}, {440.f, 120.f}, popup_parts::kNeutral, "Save",
                                      [scene] { scene->Save(); }, "Sprites/icon_records");
  scene->btnShare = map_ui::PillButton(screen, "Share", {250.f, -750.f}, {440.f, 120.f}, popup_parts::kNeutral,
                                       "Share", [scene] { scene->Share(); }, "Sprites/icon_share");

  // Created after the other parts of the screen, so popups placed in it are drawn over them.
  scene->uiPopup = eng::CreateUIObject("Popups", screen);
  scene->uiPopup->transform().StretchToParent();
  return scene;
}
