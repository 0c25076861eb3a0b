// The menu of the stage map and the play scenes: sound, music and symbol switches, the language list,
// the support id, and restart/exit (in play) or achievements/records (on the map).
#pragma once

#include <array>
#include <string>

#include "engine/color.h"
#include "engine/resources.h"
#include "map/menu_popup.h"

namespace eng {
class Dropdown;
class Image;
class Text;
}  // namespace eng

class SettingsPopup : public MenuPopup {
 public:
  static constexpr std::array<const char*, 13> kLanguages = {
      "English", "Korean",     "Japanese",   "Spanish", "German",  "Thai",  "French",
      "Indonesian", "Chinese-SW", "Chinese-TW", "Malay",   "Russian", "Arabic"};
  static constexpr float kKnobOn = 15.f, kKnobOff = -15.f, kSwitchSeconds = 0.3f;
  static constexpr eng::Color kOnColor{131 / 255.f, 192 / 255.f, 118 / 255.f, 1.f};
  static constexpr eng::Color kOffColor{153 / 255.f, 157 / 255.f, 169 / 255.f, 1.f};

  eng::Object* btnRestart = nullptr;
  eng::Object* btnExit = nullptr;
  eng::Object* btnShare = nullptr;  // in play: the board's code
  eng::Object* btnAchievement = nullptr;
  eng::Object* btnLeaderBoard = nullptr;
  eng::Image* imgSound = nullptr;
  eng::Image* imgMusic = nullptr;
  eng::Object* handleSound = nullptr;
  eng::Object* handleMusic = nullptr;
  eng::Image* imgSymbols = nullptr;  // pair symbols on the end points, for colour-blind play
  eng::Object* handleSymbols = nullptr;
  // Full screen, only where the window can fill the screen (F11 and Alt+Enter do the same).
  eng::Image* imgFullScreen = nullptr;
  eng::Object* handleFullScreen = nullptr;
  bool shownFullScreen = false;
  eng::Dropdown* languageBox = nullptr;
  eng::Text* txtSupportId = nullptr;
  eng::Object* btnFacebookLogin = nullptr;  // hidden: there is no social login on the desktop

  // The drop-down index of a stored language name; a name not in the list gives 0.
  static int LanguageIndex(const std::string& name);
  // The stored name for a drop-down index; 0 and anything outside 1..12 give "English".
  static const char* LanguageName(int value);

  void Show(SceneType sceneType);
  void RestartGame();
  void ExitToMap();
  // Opens the share popup with the code of the board on screen.
  void ShareBoard();
  void SoundToggle();
  void MusicToggle();
  void SymbolsToggle();
  void FullScreenToggle();
  void Update() override;
  void SetLanguage(int value);
  void ShowAchievement();
  void ShowLeaderBoard();
  void FacebookLogin() {}
  void OnClickClose() { PlayClose(); }
  void OnBackButtonPressed() override { PlayClose(); }

  void Start() override;

  static constexpr const char* kTemplatePath = "Prefabs/Popup/Setting";
  static eng::Template Template();

 private:
  static void LookSwitch(eng::Object* handle, eng::Image* track, bool on);
};
