// Settings: switches tweened to their stored state, the language applied at once, scene buttons.
#include "map/settings_popup.h"

#include <algorithm>

#include "map/board_popups.h"
#include "model/board_code.h"

#include "core/board.h"
#include "engine/l10n/localization.h"
#include "engine/l10n/localized_text.h"
#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/tween/tw.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "map/language_dropdown.h"
#include "map/map_ui.h"
#include "modes/blackhole_scene.h"
#include "modes/game_controller.h"
#include "state/define.h"
#include "state/game_data.h"
#include "state/game_static.h"
#include "shell/music_manager.h"
#include "shell/popup_parts.h"
#include "shell/sb_button.h"
#include "shell/window_keys.h"

// Builds the settings popup, keeps its switches in line with the stored settings and passes its
// buttons on to the current scene. Template() creates the controls and leaves pointers to them in
// the popup; Start() then brings them to the stored state, and Show() picks the buttons that suit
// the scene. A toggle changes the setting first and calls LookSwitch() afterwards, which only
// moves the picture. Languages travel as positions in kLanguages: LanguageIndex() turns a name
// into one, with 0 for an unknown name, and LanguageName() turns it back.
int SettingsPopup::LanguageIndex(const std::string& name) {
  for (size_t i = 0; i < kLanguages.size(); ++i)
    if (name == kLanguages[i]) return static_cast<int>(i);
  return 0;
}

// The dropdown hands its list position straight to this table, so the options from
// LanguageDropdown::NativeNames() must keep the order of kLanguages. Any value out of range,
// negative ones included, gives the first entry.
const char* SettingsPopup::LanguageName(int value) {
  return value >= 1 && value < static_cast<int>(kLanguages.size()) ? kLanguages[value] : kLanguages[0];
}

// Draws a state and stores nothing; the caller passes in what the setting now is. A null handle or
// track is skipped.
void SettingsPopup::LookSwitch(eng::Object* handle, eng::Image* track, bool on) {
  if (handle) {
    // Ends a slide still under way, so that two quick taps do not leave two tweens pulling the
    // knob to opposite sides.
    eng::Tweens::Kill(handle);
    // Right to left, a switch is on with its knob to the left, as the row reads.
    const float side = eng::Localization::IsRightToLeft() ? -1.f : 1.f;
    eng::tw::MoveLocalX(handle, side * (on ? kKnobOn : kKnobOff), kSwitchSeconds).SetEase(eng::Ease::OutQuad);
  }
  if (track) eng::tw::ColorTo(track, on ? kOnColor : kOffColor, kSwitchSeconds);
}

void SettingsPopup::Start() {
  VxPopup::Start();
  if (languageBox) {
    // Nothing stored yet (settings from the title on a first start) or a name the table lacks: the
    // list shows the language the game speaks, not the first of the list.
    std::string shown = eng::PrefStore::Instance().GetString("language");
    if (std::find(kLanguages.begin(), kLanguages.end(), shown) == kLanguages.end())
      shown = eng::Localization::CurrentLanguage();
    // Set without notifying: the listener is SetLanguage(), which would write the preference
    // merely because the popup opened. If the current language is not in the table either,
    // LanguageIndex() settles on 0.
    languageBox->SetValueWithoutNotify(LanguageIndex(shown));
  }
  // Switch() builds every knob in the off position with the off colour, so a setting that is on
  // slides over as the popup opens.
  LookSwitch(handleSound, imgSound, GameData::Instance()->IsSoundFxOn());
  LookSwitch(handleMusic, imgMusic, GameData::Instance()->IsBgmOn());
  LookSwitch(handleSymbols, imgSymbols, GameData::Instance()->IsSymbolsOn());
  // Update() compares against this value, so it has to match what the switch was last told to
  // show.
  shownFullScreen = eng::Screen::fullScreen();
  LookSwitch(handleFullScreen, imgFullScreen, shownFullScreen);
  if (txtSupportId)
    if (auto user = Static::Instance().UserData(); user && !user->supportId.empty())
      txtSupportId->text = "SUPPORT ID : " + user->supportId;
}

// GAME shows restart, exit and share; STAGE shows achievements and records. Any other type returns
// before a button is touched. The two groups share one place on the panel, so exactly one should
// be active.
void SettingsPopup::Show(SceneType sceneType) {
  if (sceneType != SceneType::GAME && sceneType != SceneType::STAGE) return;
  const bool game = sceneType == SceneType::GAME;
  for (eng::Object* o : {btnRestart, btnExit, btnShare})
    if (o) o->SetActive(game);
  for (eng::Object* o : {btnAchievement, btnLeaderBoard})
    if (o) o->SetActive(!game);
}

// Only one scene gets the call, with gameScene taking precedence over blackScene. The popup closes
// even when neither is there.
void SettingsPopup::RestartGame() {
  auto& st = Static::Instance();
  if (st.gameScene)
    st.gameScene->RestartGame();
  else if (st.blackScene)
    st.blackScene->RestartGame();
  Close();
}

// Chooses the scene as RestartGame() does, and again calls it before closing the popup.
void SettingsPopup::ExitToMap() {
  auto& st = Static::Instance();
  if (st.gameScene)
    st.gameScene->ExitToMap();
  else if (st.blackScene)
    st.blackScene->ExitToMap();
  Close();
}

// Encodes the current stage and opens the share popup with the code. An empty code, a missing
// parent or a missing template returns early and leaves the settings open.
void SettingsPopup::ShareBoard() {
  const std::string code = board_code::Encode(board_code::FromStage(Static::Instance().stageData));
  if (code.empty()) return;  // a board no code can carry (none in the pack)
  // The share popup goes into the layer that holds this one, as a sibling, so it does not
  // disappear with the settings when they close.
  eng::Object* layer = object()->transform().parent() ? object()->transform().parent()->object() : nullptr;
  auto tmpl = eng::Resources::LoadTemplate(SharePopup::kTemplatePath);
  if (!layer || !tmpl) return;
  if (auto* popup = VxPopup::Create<SharePopup>(*tmpl, layer)) popup->ShowCode(code);
  PlayClose();
}

void SettingsPopup::SoundToggle() {
  auto* gd = GameData::Instance();
  gd->SetIsSoundFxOn(!gd->IsSoundFxOn());
  LookSwitch(handleSound, imgSound, gd->IsSoundFxOn());
}

void SettingsPopup::MusicToggle() {
  auto* gd = GameData::Instance();
  // Read before the setting is flipped, because the choice between Stop() and Play() below depends
  // on the old state. Without a MusicManager the setting is still changed.
  const bool wasOn = gd->IsBgmOn();
  gd->SetIsBgmOn(!wasOn);
  LookSwitch(handleMusic, imgMusic, !wasOn);
  if (MusicManager* music = MusicManager::Instance()) {
    if (wasOn)
      music->Stop();
    else
      music->Play();
  }
}

void SettingsPopup::FullScreenToggle() {
  WindowKeys::Toggle();  // switches and stores it, as F11 does
  // Asks the screen again instead of assuming that the toggle worked. Updating shownFullScreen
  // here also keeps Update() from seeing a difference and starting the same slide again.
  shownFullScreen = eng::Screen::fullScreen();
  LookSwitch(handleFullScreen, imgFullScreen, shownFullScreen);
}

// Polls the screen each frame, since a change made by key does not come through this popup. The
// handle is null when the window has no full-screen row, and then nothing is compared.
void SettingsPopup::Update() {
  // F11 or Alt+Enter while the popup is open: the switch follows.
  if (handleFullScreen && eng::Screen::fullScreen() != shownFullScreen) {
    shownFullScreen = eng::Screen::fullScreen();
    LookSwitch(handleFullScreen, imgFullScreen, shownFullScreen);
  }
}

void SettingsPopup::SymbolsToggle() {
  auto* gd = GameData::Instance();
  const bool on = !gd->IsSymbolsOn();
  gd->SetIsSymbolsOn(on);
  LookSwitch(handleSymbols, imgSymbols, on);
  // A board under the popup changes at once.
  auto& st = Static::Instance();
  // The setting alone does not redraw a board that is already up, so each scene that has one is
  // told directly.
  if (st.gameScene && st.gameScene->board) st.gameScene->board->SetShowSymbols(on);
  if (st.blackScene && st.blackScene->board()) st.blackScene->board()->SetShowSymbols(on);
}

// Called when the user picks an entry. The language has to change before the LookSwitch() calls,
// because they read the direction from Localization: going from a left-to-right to a right-to-left
// language moves a knob that is on from 15 to -15.
void SettingsPopup::SetLanguage(int value) {
  const char* name = LanguageName(value);
  // A false result alone is not treated as an error; it is logged only if the current language
  // also differs from the one asked for.
  if (!eng::Localization::SetCurrentLanguage(name) && eng::Localization::CurrentLanguage() != name)
    eng::Log::Error(std::string("SettingsPopup: the term table has no ") + name);
  eng::PrefStore::Instance().SetString("language", name);
  // The switches follow the new reading direction at once.
  LookSwitch(handleSound, imgSound, GameData::Instance()->IsSoundFxOn());
  LookSwitch(handleMusic, imgMusic, GameData::Instance()->IsBgmOn());
  LookSwitch(handleSymbols, imgSymbols, GameData::Instance()->IsSymbolsOn());
  LookSwitch(handleFullScreen, imgFullScreen, eng::Screen::fullScreen());
}

// Opens on top of the settings, under the same parent, and leaves them open. The path repeats
// AchievementsPopup::kTemplatePath, so the two must change together; without a template nothing
// happens.
void SettingsPopup::ShowAchievement() {
  if (auto tmpl = eng::Resources::LoadTemplate("Prefabs/Popup/Achievements")) eng::Instantiate(*tmpl, object()->parent());
}

// Works like ShowAchievement(), with the path of RecordsPopup::kTemplatePath.
void SettingsPopup::ShowLeaderBoard() {
  if (auto tmpl = eng::Resources::LoadTemplate("Prefabs/Popup/Records")) eng::Instantiate(*tmpl, object()->parent());
}

namespace {

// A row: a label on the left and a control's slot on the right.
eng::Text* RowLabel(eng::Object* panel, const std::string& name, float y, const std::string& term) {
  // The label spans -360 to 60, which stays clear of the switch: that is centred at 250 and about
  // 179 wide once scaled, so it starts near 161.
  eng::Text* t = map_ui::Label(panel, name, {-150.f, y}, {420.f, 90.f}, 52.f, popup_parts::kBodyColor, term);
  t->alignH = eng::TextAlignH::Left;
  map_ui::OneLine(t);
  map_ui::Mirrored(t->object());
  return t;
}

// A switch: a tinted pill with a knob that slides between -15 and 15, scaled up as one piece.
SBButton* Switch(eng::Object* panel, const std::string& name, float y, eng::Image** track, eng::Object** knob,
                 std::function<void()> onClick) {
  eng::Object* o = eng::CreateUIObject(name, panel);
  o->transform().sizeDelta = {94.f, 58.f};
  o->transform().SetAnchoredPosition({250.f, y});
  // Scaling the whole switch keeps the knob's positions in unscaled units: 94 by 58 becomes about
  // 179 by 110, and 15 units of travel look like 28.5. The 50-wide knob reaches 40 from the
  // middle, inside the pill's half width of 47.
  o->transform().localScale = glm::vec3(1.9f, 1.9f, 1.f);
  auto* pill = o->AddComponent<eng::Image>();
  pill->texture = "Sprites/button_pill";
  pill->type = eng::Image::Type::Sliced;
  pill->border = glm::vec4(64.f);
  pill->pixelsPerUnitMultiplier = 128.f / 58.f;
  pill->color = SettingsPopup::kOffColor;
  *track = pill;
  // track and knob are written through to the popup's fields, which is how LookSwitch() later
  // finds the parts of this switch.
  eng::Image* k = map_ui::Picture(o, "Handle", "Sprites/switch_knob", {SettingsPopup::kKnobOff, 0.f}, {50.f, 50.f});
  *knob = k->object();
  map_ui::Mirrored(o);
  SBButton* b = map_ui::MakeButton(o, std::move(onClick));
  b->m_TweenButton = false;  // the knob is the feedback
  return b;
}

}  // namespace

eng::Template SettingsPopup::Template() {
  return {"SettingPopup", [](eng::Object* parent) {
            eng::Object* root = popup_parts::PopupRoot("SettingPopup", parent);
            auto* popup = root->AddComponent<SettingsPopup>();
            // A window that can fill the screen gets one more row: the panel grows by it, half each way.
            const bool full = eng::Screen::canFullScreen();
            // Rows above the gap move up by this amount and everything from the language row down
            // moves down by it, which opens 140 units, one row's spacing. With the extra row,
            // symbols sit at 120, full screen at -20 and language at -160; without it, symbols are
            // at 50 and language at -90. The panel is 1360 or 1220 tall.
            const float up = full ? 70.f : 0.f;
            const glm::vec2 size{920.f, 1220.f + 2.f * up};
            eng::Object* panel = BuildFrame(popup, root, size, "Settings");
            CloseButton(panel, [popup] { popup->OnClickClose(); });

            RowLabel(panel, "SoundLabel", 330.f + up, "Sound");
            Switch(panel, "Sound", 330.f + up, &popup->imgSound, &popup->handleSound, [popup] { popup->SoundToggle(); });
            RowLabel(panel, "MusicLabel", 190.f + up, "Music");
            Switch(panel, "Music", 190.f + up, &popup->imgMusic, &popup->handleMusic, [popup] { popup->MusicToggle(); });
            RowLabel(panel, "SymbolsLabel", 50.f + up, "Symbols");
            Switch(panel, "Symbols", 50.f + up, &popup->imgSymbols, &popup->handleSymbols,
                   [popup] { popup->SymbolsToggle(); });
            if (full) {
              RowLabel(panel, "FullScreenLabel", -90.f + up, "FullScreen");
              Switch(panel, "FullScreen", -90.f + up, &popup->imgFullScreen, &popup->handleFullScreen,
                     [popup] { popup->FullScreenToggle(); });
            }

            RowLabel(panel, "LanguageLabel", -90.f - up, "Language");
            eng::Object* box = eng::CreateUIObject("Language", panel);
            box->transform().sizeDelta = {700.f, 110.f};
            box->transform().SetAnchoredPosition({0.f, -200.f - up});
            auto* boxBg = box->AddComponent<eng::Image>();
            boxBg->texture = "Sprites/button_pill";
            boxBg->type = eng::Image::Type::Sliced;
            boxBg->border = glm::vec4(64.f);
            boxBg->pixelsPerUnitMultiplier = 128.f / 110.f;
            boxBg->color = {1.f, 1.f, 1.f, 0.95f};
            map_ui::Mirrored(
                map_ui::Picture(box, "Globe", "Sprites/icon_globe", {-290.f, 0.f}, {64.f, 64.f}, map_ui::kSlate)->object());
            eng::Text* caption = map_ui::Label(box, "Caption", {30.f, 2.f}, {520.f, 100.f}, 46.f, map_ui::kInk);
            map_ui::OneLine(caption);
            auto* dropdown = box->AddComponent<LanguageDropdown>();
            dropdown->captionText = caption->RefTo(caption);
            dropdown->itemHeight = 84.f;
            dropdown->fontSize = 42.f;
            dropdown->textColor = map_ui::kInk;
            dropdown->maxListHeight = 760.f;
            dropdown->SetOptions(LanguageDropdown::NativeNames());
            // Start() sets the value silently, so opening the popup does not reach this listener.
            dropdown->onValueChanged.AddListener([popup](int v) { popup->SetLanguage(v); });
            popup->languageBox = dropdown;

            // Two rows of scene buttons in the same place; Show() picks which pair is seen.
            auto pill = [panel, up](const std::string& name, float x, eng::Color color, const std::string& term,
                                const std::string& icon, std::function<void()> fn) {
              // Both pairs use this height. At x = -205 and 205 with a width of 400, the buttons
              // leave a gap of 10 between them and end at 405, inside the panel's half width of
              // 460.
              SBButton* b = map_ui::PillButton(panel, name, {x, -390.f - up}, {400.f, 130.f}, color, term, std::move(fn), icon);
              return map_ui::Mirrored(b->object());
            };
            popup->btnRestart = pill("Restart", -205.f, popup_parts::kSecondary, "Restart", "Sprites/icon_restart",
                                     [popup] { popup->RestartGame(); });
            popup->btnExit = pill("Exit", 205.f, popup_parts::kPrimary, "ExitToMap", "Sprites/icon_map",
                                  [popup] { popup->ExitToMap(); });
            // Sits alone on a lower row and is shown only together with restart and exit.
            popup->btnShare = map_ui::Mirrored(map_ui::PillButton(panel, "Share", {0.f, -540.f - up}, {400.f, 120.f},
                                                                   popup_parts::kNeutral, "Share",
                                                                   [popup] { popup->ShareBoard(); }, "Sprites/icon_share")
                                                    ->object());
            popup->btnAchievement = pill("Achievements", -205.f, popup_parts::kSecondary, "Achievements",
                                         "Sprites/icon_trophy", [popup] { popup->ShowAchievement(); });
            popup->btnLeaderBoard = pill("Records", 205.f, popup_parts::kPrimary, "Records", "Sprites/icon_records",
                                         [popup] { popup->ShowLeaderBoard(); });
            popup->btnFacebookLogin = eng::CreateUIObject("FacebookLogin", panel);
            popup->btnFacebookLogin->SetActive(false);

            // Stays blank unless Start() finds user data with a support id.
            eng::Text* support = map_ui::Label(panel, "SupportId", {0.f, -575.f - up}, {800.f, 60.f}, 32.f,
                                               {0.7f, 0.74f, 0.86f, 1.f});
            map_ui::OneLine(support);
            popup->txtSupportId = support;
            return root;
          }};
}
