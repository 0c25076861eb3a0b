// Shared pieces of the popup templates: the dimmed root, the panel, labels and buttons in the house style.
#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/color.h"
#include "engine/object.h"

namespace eng {
class Animator;
class Button;
class Image;
class Text;
}  // namespace eng

class VxPopup;

namespace popup_parts {

// Colours shared by every popup.
inline constexpr eng::Color kPanelTint{1.f, 1.f, 1.f, 1.f};
inline constexpr eng::Color kTitleColor{1.f, 0.86f, 0.45f, 1.f};
inline constexpr eng::Color kBodyColor{0.88f, 0.91f, 1.f, 1.f};
inline constexpr eng::Color kPrimary{0.25f, 0.72f, 0.52f, 1.f};
inline constexpr eng::Color kSecondary{0.33f, 0.45f, 0.78f, 1.f};
inline constexpr eng::Color kNeutral{0.42f, 0.46f, 0.58f, 1.f};

// A popup's root: stretched over its parent, with a dim backdrop that swallows touches beneath.
eng::Object* PopupRoot(const std::string& name, eng::Object* parent, float dim = 0.62f);
// The rounded panel (9-sliced), centred at `pos`.
eng::Image* Panel(eng::Object* parent, glm::vec2 size, glm::vec2 pos = {0.f, 0.f});
eng::Text* Label(eng::Object* parent, const std::string& name, glm::vec2 size, glm::vec2 pos, float fontSize,
                 eng::Color color = kBodyColor, const std::string& font = "Quicksand-Bold");
// A pill button (SBButton: press squash and click sound) with a caption.
eng::Button* PillButton(eng::Object* parent, const std::string& name, glm::vec2 size, glm::vec2 pos,
                        eng::Color color, std::function<void()> onClick, eng::Text** caption = nullptr,
                        const std::string& icon = {});
// A round button with an icon.
eng::Button* RoundButton(eng::Object* parent, const std::string& name, float diameter, glm::vec2 pos,
                         eng::Color color, const std::string& icon, std::function<void()> onClick);
eng::Image* Picture(eng::Object* parent, const std::string& name, const std::string& texture, glm::vec2 size,
                    glm::vec2 pos, eng::Color color = eng::Color::White());

// Opening and closing states on the popup's root: "Popup Open"/"Popup Close" (the panel grows in and
// shrinks out) and "Clear Popup Open"/"Clear Popup Close" (the panel drops in and falls away). Both
// close states end by calling the popup's Close(); the backdrop fades with them. `panel` is the path
// of the moving panel under the root. The open state named by `openState` plays on the first frame.
eng::Animator* AddPopupAnimations(VxPopup* popup, const std::string& panel,
                                  const std::string& openState = "Popup Open");

}  // namespace popup_parts
