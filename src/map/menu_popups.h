// The small popups of the menus: daily bonus, rating, quit and free hints.
#pragma once

#include "engine/resources.h"
#include "map/menu_popup.h"

namespace eng {
class Button;
}

// Three hints once a day; the only way out is to take them.
class DailyBonusPopup : public MenuPopup {
 public:
  static constexpr int kBonus = 3;
  eng::Button* btnGet = nullptr;
  void OnClickGet();
  void OnBackButtonPressed() override {}
  static constexpr const char* kTemplatePath = "Prefabs/Popup/DailyBonus";
  static eng::Template Template();
};

// Asks once, after stage 20, for a rating in the store; counted as shown when it opens.
class RatingPopup : public MenuPopup {
 public:
  eng::Object* btnRate = nullptr;  // hidden when no store page is set
  void Start() override;
  void OnClickRate();
  void OnClickClose() { PlayClose(); }
  void OnBackButtonPressed() override { PlayClose(); }
  static constexpr const char* kTemplatePath = "Prefabs/Popup/Rating";
  static eng::Template Template();
};

class QuitGamePopup : public MenuPopup {
 public:
  eng::Object* btnMoreGame = nullptr;  // hidden when no developer page is set
  void OnQuitGame();
  void OnClickMoreGame();
  void OnClickClose() { PlayClose(); }
  void OnBackButtonPressed() override { PlayClose(); }
  static constexpr const char* kTemplatePath = "Prefabs/Popup/Quit";
  static eng::Template Template();
};

// Three hints for a rewarded video; with none ready it closes and grants nothing.
class ShopPopup : public MenuPopup {
 public:
  static constexpr int kReward = 3;
  eng::Object* rowVideoAds = nullptr;
  void GetFreeHint();
  void OnClickClose() { PlayClose(); }
  void OnBackButtonPressed() override { PlayClose(); }
  static constexpr const char* kTemplatePath = "Prefabs/Popup/Shop";
  static eng::Template Template();
};

// Opens an outside link with the desktop's opener; false (and a log line) when it could not.
bool OpenOutsideLink(const std::string& url);
