// Menu popups drop in with a little overshoot and fade out; the end of the fade closes them.
#include "map/menu_popup.h"

#include "engine/tween/ease.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "map/map_ui.h"
#include "shell/popup_parts.h"

// Frames menu popups and closes them: BuildFrame stores the animator on the popup, and PlayClose
// uses it later. closing_ is set before the animation starts, so repeated calls return early.
// Without an animator, or when the state can't be played, Close is called at once.
void MenuPopup::PlayClose() {
  if (closing_ || IsClosed()) return;
  closing_ = true;
  if (!anim || !anim->Play("Popup Close")) Close();
}

eng::Object* MenuPopup::BuildFrame(MenuPopup* popup, eng::Object* root, glm::vec2 size, const std::string& titleTerm) {
  eng::Image* panel = popup_parts::Panel(root, size);
  eng::Object* p = panel->object();
  eng::Text* title = map_ui::Label(p, "Title", {0.f, size.y * 0.5f - 110.f}, {size.x - 300.f, 110.f}, 64.f,
                                   popup_parts::kTitleColor, titleTerm);
  map_ui::OneLine(title);
  eng::Animator* anim = popup_parts::AddPopupAnimations(popup, "Panel", "Popup Open");
  popup->anim = anim;
  return p;
}

eng::Button* MenuPopup::CloseButton(eng::Object* panel, std::function<void()> onClick) {
  // Measured from the panel's centre: on an 860 by 900 panel the button sits at 344, 364.
  const glm::vec2 size = panel->transform().sizeDelta;
  return popup_parts::RoundButton(panel, "Close", 96.f, {size.x * 0.5f - 86.f, size.y * 0.5f - 86.f},
                                  popup_parts::kNeutral, "Sprites/icon_close", std::move(onClick));
}
