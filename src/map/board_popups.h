// The map's popups for boards beyond the pack: the daily board with its streak and calendar, and the
// share popup the stage menu opens (the board's code, copied to the clipboard).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "boards/daily_board.h"
#include "engine/ports/background.h"
#include "engine/resources.h"
#include "map/menu_popup.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

class DailyPopup : public MenuPopup {
 public:
  static constexpr const char* kTemplatePath = "Prefabs/Popup/Daily";

  eng::Text* txtDate = nullptr;
  eng::Text* txtStatus = nullptr;
  eng::Text* txtStreak = nullptr;
  eng::Text* txtBestStreak = nullptr;
  eng::Text* txtMonth = nullptr;
  eng::Button* btnPlay = nullptr;
  std::array<eng::Image*, 42> dayMarks{};  // six weeks of seven days, Monday first
  std::array<eng::Text*, 42> dayTexts{};

  void Start() override;
  void OnDestroy() override;
  // Opens today's board once it is made.
  void Play();
  void OnBackButtonPressed() override { PlayClose(); }

  bool ready() const { return made_.has_value(); }
  const daily::Date& today() const { return today_; }

  static eng::Template Template();

 private:
  void ShowRecord();
  void ShowStatus();
  daily::Date today_;
  std::optional<boards::DailyBoard> made_;
  eng::WorkId work_ = 0;
  bool failed_ = false;
};

// "My boards": the saved boards, newest first; a pick hands the board to `onPick` and closes.
class MyBoardsPopup : public MenuPopup {
 public:
  static constexpr const char* kTemplatePath = "Prefabs/Popup/MyBoards";
  static constexpr int kRows = 7;

  std::function<void(const CodeBoard&)> onPick;
  std::array<eng::Button*, kRows> rows{};
  std::array<eng::Text*, kRows> rowTexts{};
  eng::Text* txtEmpty = nullptr;

  void Start() override;
  void Pick(int row);
  void OnBackButtonPressed() override { PlayClose(); }

  static eng::Template Template();

 private:
  std::vector<CodeBoard> boards_;
};

class SharePopup : public MenuPopup {
 public:
  static constexpr const char* kTemplatePath = "Prefabs/Popup/Share";

  eng::Text* txtCode = nullptr;
  eng::Text* txtStatus = nullptr;

  // Shows the code and copies it to the clipboard.
  void ShowCode(const std::string& code);
  void Copy();
  void OnBackButtonPressed() override { PlayClose(); }
  const std::string& code() const { return code_; }

  static eng::Template Template();

 private:
  std::string code_;
};
