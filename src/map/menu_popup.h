// The menus' popup base: opening and closing animations on `anim`, and the shared frame builder.
#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "shell/vx_popup.h"

namespace eng {
class Animator;
class Button;
class Text;
}  // namespace eng

class MenuPopup : public VxPopup {
 public:
  eng::Animator* anim = nullptr;

  // Plays "Popup Close"; its last frame calls Close(). A second call while closing does nothing.
  void PlayClose();
  bool IsClosing() const { return closing_; }

  // The popup's root under `parent` with a dimmed backdrop, a panel of `size` with a title bound to
  // `titleTerm`, and the "Popup Open"/"Popup Close" states on `popup->anim`. Returns the panel.
  static eng::Object* BuildFrame(MenuPopup* popup, eng::Object* root, glm::vec2 size, const std::string& titleTerm);
  // A close button in the panel's top-right corner calling `onClick`.
  static eng::Button* CloseButton(eng::Object* panel, std::function<void()> onClick);

 private:
  bool closing_ = false;
};
