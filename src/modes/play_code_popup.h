// "Play a code": a board code typed on its key pad or the keyboard, or pasted; read at every change,
// checked by the solver off the main thread, and opened in the "Game" scene when it has a solution.
#pragma once

#include <optional>
#include <string>

#include "boards/board_check.h"
#include "engine/ports/background.h"
#include "engine/resources.h"
#include "engine/transform.h"
#include "model/board_code.h"
#include "shell/vx_popup.h"

namespace eng {
class Animator;
class Button;
class Text;
}  // namespace eng

class PlayCodePopup : public VxPopup {
 public:
  enum class Status { kTyping, kFault, kChecking, kChecked };

  eng::Animator* anim = nullptr;
  eng::Text* txtCode = nullptr;
  eng::Text* txtStatus = nullptr;
  eng::Button* btnPlay = nullptr;

  // Replaces the text (a paste, --play-code, a saved board) and reads it at once.
  void SetCode(const std::string& text);
  void Type(const std::string& text);  // only the code's characters are kept
  void Backspace();
  void Paste();
  void ClearCode();
  void Play();
  void OnClickClose();
  void OnBackButtonPressed() override { OnClickClose(); }

  void Update() override;
  void OnDestroy() override;

  Status status() const { return status_; }
  boards::Verdict verdict() const { return checked_.verdict; }
  const std::string& text() const { return text_; }

  // The popup of the launch scene and of the map: one template for both.
  static eng::Template Template();
  static constexpr const char* kTemplatePath = "Prefabs/Popup/PlayCode";

 private:
  void Read();
  void Show();
  void TellTextField(bool open);
  std::string text_;  // the symbols typed, canonical, without dashes
  Status status_ = Status::kTyping;
  board_code::Error fault_;
  CodeBoard board_;
  boards::Checked checked_;
  eng::WorkId work_ = 0;
  bool closing_ = false;
  std::optional<eng::Rect> fieldShown_;  // what the device was last told of the code field
};
