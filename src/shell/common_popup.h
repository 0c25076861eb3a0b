// A generic message popup: title, message, one main button and a close button, on a panel that drops in.
#pragma once

#include <functional>
#include <string>

#include "engine/resources.h"
#include "shell/vx_popup.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

class CommonPopup : public VxPopup {
 public:
  static constexpr float kSlideSeconds = 0.7f;
  static constexpr float kOffscreenY = 1000.f;

  eng::Text* txtTitle = nullptr;
  eng::Text* txtContent = nullptr;
  eng::Text* txtButton = nullptr;
  eng::Button* btnMain = nullptr;
  eng::Button* btnClose = nullptr;
  eng::Object* popup = nullptr;  // the panel that slides
  // An optional second action button (shown only when given a caption); not part of the stock popup.
  eng::Button* btnExtra = nullptr;
  eng::Text* txtExtra = nullptr;

  void Show(std::function<void()> mainAction, std::function<void()> closeAction);
  void ShowWithActions(const std::string& title, const std::string& content, const std::string& button, float y,
                       std::function<void()> mainAction, std::function<void()> closeAction);
  void ShowForUpdate(const std::string& title, const std::string& content, const std::string& button, bool isForce,
                     std::function<void()> mainAction, std::function<void()> closeAction);
  // Shows the second button with its caption and action.
  void SetExtraButton(const std::string& caption, std::function<void()> action);

  void Close() override;
  void OnClickMain();
  void OnClickExtra();
  void OnBackButtonPressed() override { Close(); }

  // "Prefabs/Popup/Common".
  static const char* kTemplatePath;
  static void RegisterTemplate();
  static eng::Template Template();

 private:
  void SlideIn(float restY);
  std::function<void()> _mainAction;
  std::function<void()> _closeAction;
  std::function<void()> _extraAction;
};
