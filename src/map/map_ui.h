// Small builders for the map's screens: labels, icon buttons and pills in the house style, all SBButtons.
#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/color.h"
#include "engine/object.h"

namespace eng {
class Image;
class Text;
}  // namespace eng
class SBButton;

namespace map_ui {

inline constexpr eng::Color kInk{0.17f, 0.22f, 0.34f, 1.f};
inline constexpr eng::Color kLight{0.93f, 0.95f, 1.f, 1.f};
inline constexpr eng::Color kGold{1.f, 0.84f, 0.4f, 1.f};
inline constexpr eng::Color kTeal{0.24f, 0.66f, 0.74f, 1.f};
inline constexpr eng::Color kGreen{0.3f, 0.72f, 0.5f, 1.f};
inline constexpr eng::Color kNight{0.09f, 0.12f, 0.2f, 0.92f};
inline constexpr eng::Color kSlate{0.36f, 0.41f, 0.56f, 1.f};

// A text, optionally bound to a term (re-translated when the language changes).
eng::Text* Label(eng::Object* parent, const std::string& name, glm::vec2 pos, glm::vec2 size, float fontSize,
                 eng::Color color = kLight, const std::string& term = {}, const std::string& font = "Quicksand-Bold");
// Mirrors `o` left to right while the language reads right to left; returns it.
eng::Object* Mirrored(eng::Object* o);
// One line that shrinks to fit its width in every language.
eng::Text* OneLine(eng::Text* text);
eng::Image* Picture(eng::Object* parent, const std::string& name, const std::string& texture, glm::vec2 pos,
                    glm::vec2 size, eng::Color color = eng::Color::White());
// The app's button on `o`: squash and click sound on, `onClick` on its click event.
SBButton* MakeButton(eng::Object* o, std::function<void()> onClick, bool clickSound = true);
// A round button: a tinted disc with a white icon.
SBButton* RoundButton(eng::Object* parent, const std::string& name, glm::vec2 pos, float diameter, eng::Color color,
                      const std::string& icon, std::function<void()> onClick);
// A pill button with an optional icon and a caption bound to `term`.
SBButton* PillButton(eng::Object* parent, const std::string& name, glm::vec2 pos, glm::vec2 size, eng::Color color,
                     const std::string& term, std::function<void()> onClick, const std::string& icon = {},
                     eng::Text** caption = nullptr);

}  // namespace map_ui
