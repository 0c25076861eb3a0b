// Title scene: store migrations, run reset, music, the play button and the back key.
#include "map/title_scene.h"

#include <cmath>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/tween/tw.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "map/map_nav.h"
#include "map/map_ui.h"
#include "map/visible_rect.h"
#include "state/define.h"
#include "state/game_static.h"
#include "state/store_marker.h"
#include "modes/theme_backdrop.h"
#include "shell/music_manager.h"
#include "registry/prefab_pool.h"
#include "shell/key_focus.h"
#include "shell/sb_button.h"
#include "shell/vx_popup.h"

// Prepares the saved data, then runs the title screen and builds its objects. Start calls Prepare
// before it sets the keyboard scope and starts the music, so the store is in order before the
// player can act. From there input leads one of three ways: play loads the stage scene, settings
// opens through a hook, and the back key goes to an open popup first and to the quit popup
// otherwise. BuildScene creates the tree and sets uiPopup, the parent of both kinds of popup
// opened here.
void TitleScene::Prepare() {
  auto& prefs = eng::PrefStore::Instance();
  // The app does this when it opens the store; a world started without the app meets it here.
  PrepareStoreMarker(prefs);
  // The key marks its own reset as done. A store without it gets the three values zeroed and then
  // the key; later starts find the key and keep whatever has been stored since.
  if (!prefs.HasKey("fix_heart_time")) {
    prefs.SetString("HeartTime", "0");
    prefs.SetString("unlimited_heart_time", "0");
    prefs.SetInt("is_gave_free_unlimited_heart", 0);
    prefs.SetInt("fix_heart_time", 1);
  }
  Static::Instance().Init();
}

void TitleScene::Start() {
  Prepare();
  KeyFocus::SetSceneScope(object());  // Enter plays: the play button is the widest control
  // Without a music manager the scene simply starts silent.
  if (MusicManager* music = MusicManager::Instance()) music->Play();
}

void TitleScene::Update() {
  if (!eng::Input::GetKeyUp(eng::Key::Back)) return;
  // A popup that takes the key ends the handling here, so one press can't close a popup and open
  // the quit popup as well.
  if (VxPopup::RouteBackKey()) return;
  VxPopup::Create(PrefabPool::Instance()->PREFAB_POPUP_QUIT, uiPopup);
}

void TitleScene::OpenSettings() {
  // Does nothing while a popup is up, so settings never stack on another one, and nothing when no
  // hook is installed.
  if (VxPopup::GetPopupCount() > 0) return;
  if (VxPopup::openSettings) VxPopup::openSettings(uiPopup, SceneType::STAGE);
}

void TitleScene::OnClickPlay() {
  // The flag is set before the load, so a second tap or Enter during the change of scene can't
  // start another one.
  if (played_) return;
  played_ = true;
  map_nav::LoadScene(Define::SCENE_STAGE);
}

namespace {

// The logo: a small board of three linked pairs, the game in one picture.
void BuildLogo(eng::Object* parent) {
  eng::Object* logo = eng::CreateUIObject("Logo", parent);
  logo->transform().sizeDelta = {540.f, 540.f};
  logo->transform().SetAnchoredPosition({0.f, 330.f});
  constexpr float kCell = 180.f;
  // Turns a column and row into an offset from the logo's centre. Rows count downward while y
  // grows upward: (0, 0) gives (-180, 180) and (2, 1) gives (180, 0).
  auto at = [](int c, int r) { return glm::vec2((static_cast<float>(c) - 1.f) * kCell, (1.f - static_cast<float>(r)) * kCell); };
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      map_ui::Picture(logo, "Cell", "Sprites/cell_bg", at(c, r), {kCell, kCell}, {1.f, 1.f, 1.f, 0.9f});
  struct Pair {
    eng::Color color;
    std::vector<glm::ivec2> path;
  };
  // The paths take 4, 2 and 3 cells, together all nine of the board. Each step goes to a
  // neighbouring cell, which the straight road pieces below rely on.
  const Pair pairs[] = {{{0.96f, 0.36f, 0.36f, 1.f}, {{0, 0}, {1, 0}, {2, 0}, {2, 1}}},
                        {{0.33f, 0.65f, 0.98f, 1.f}, {{0, 1}, {1, 1}}},
                        {{1.f, 0.8f, 0.25f, 1.f}, {{0, 2}, {1, 2}, {2, 2}}}};
  for (const Pair& p : pairs) {
    for (size_t i = 0; i + 1 < p.path.size(); ++i) {
      const glm::vec2 a = at(p.path[i].x, p.path[i].y), b = at(p.path[i + 1].x, p.path[i + 1].y);
      const glm::vec2 d = b - a;
      // One piece per step, centred between two cells. A sideways step has d = (180, 0) and gives
      // 250 by 70, so it reaches 35 past both cell centres; that overlap fills the corner where
      // the first path turns down at (2, 0).
      eng::Image* road = map_ui::Picture(logo, "Road", "", (a + b) * 0.5f,
                                         {std::abs(d.x) + 70.f, std::abs(d.y) + 70.f}, p.color);
      (void)road;
    }
    // Drawn after the roads, so the end points, 130 across, cover the road ends, 70 wide.
    for (glm::ivec2 end : {p.path.front(), p.path.back()})
      map_ui::Picture(logo, "Point", "Sprites/button_round", at(end.x, end.y), {130.f, 130.f}, p.color);
  }
  // A gentle breathing keeps the title alive while it waits.
  eng::tw::Scale(logo, 1.04f, 1.6f).SetEase(eng::Ease::InOutSine).SetLoops(-1, eng::LoopType::Yoyo);
}

}  // namespace

void TitleScene::BuildScene() {
  eng::Object* canvas = eng::CreateCanvas("Canvas", 0);
  auto* scene = canvas->AddComponent<TitleScene>();

  eng::Object* backdrop = eng::CreateUIObject("Backdrop", canvas);
  backdrop->transform().StretchToParent();
  backdrop->transform().SetOffsetMin({-2000.f, -2000.f});
  backdrop->transform().SetOffsetMax({2000.f, 2000.f});
  GradientBackground::Create(backdrop);

  eng::Object* screen = eng::CreateUIObject("Screen", canvas);
  screen->AddComponent<VisibleRect>();
  eng::Image* theme =
      map_ui::Picture(screen, "Theme", "Themes/theme_1", {0.f, 0.f}, {1536.f, 1920.f}, {1.f, 1.f, 1.f, 0.55f});
  // The base size repeats the picture's own size above; keep the two equal.
  theme->object()->AddComponent<CoverPicture>()->baseSize = {1536.f, 1920.f};

  BuildLogo(screen);
  eng::Text* name = map_ui::Label(screen, "AppName", {0.f, -90.f}, {1000.f, 200.f}, 150.f, map_ui::kLight, "AppName");
  name->wrap = false;

  SBButton* play = map_ui::PillButton(screen, "Play", {0.f, -420.f}, {560.f, 170.f}, map_ui::kGreen, "Play",
                                      [scene] { scene->OnClickPlay(); }, "Sprites/icon_play");
  eng::tw::Scale(play->object(), 1.06f, 0.8f).SetEase(eng::Ease::InOutSine).SetLoops(-1, eng::LoopType::Yoyo);

  // The settings from the very first screen: language, sound and music before the first stage.
  SBButton* settings = map_ui::RoundButton(screen, "Settings", {0.f, 0.f}, 124.f, {0.05f, 0.07f, 0.14f, 0.55f},
                                           "Sprites/icon_menu", [scene] { scene->OpenSettings(); });
  settings->transform().anchorMin = settings->transform().anchorMax = {1.f, 1.f};
  settings->transform().SetAnchoredPosition({-110.f, -110.f});
  map_ui::Mirrored(settings->object());

  scene->uiPopup = eng::CreateUIObject("Popups", screen);
  scene->uiPopup->transform().StretchToParent();
}
