// The map's builders; every text goes through the localisation layer.
#include "map/map_ui.h"

#include "engine/l10n/localized_text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "shell/rtl_mirror.h"
#include "shell/popup_parts.h"
#include "shell/sb_button.h"

namespace map_ui {

// Builds the labels, pictures and buttons of the map's screens from popup_parts and the engine's
// UI objects. Label ties a text to the localisation, and RoundButton and PillButton put together a
// background, an icon and, for the pill, a caption before MakeButton adds the click. Mirrored and
// OneLine change an object that already exists and return it, so calls can be nested. Mirrored
// passes null through and adds its component at most once.
eng::Object* Mirrored(eng::Object* o) {
  if (o && !o->GetComponent<RtlMirror>()) o->AddComponent<RtlMirror>();
  return o;
}

eng::Text* OneLine(eng::Text* text) {
  text->wrap = false;
  text->fit = true;
  return text;
}

eng::Text* Label(eng::Object* parent, const std::string& name, glm::vec2 pos, glm::vec2 size, float fontSize,
                 eng::Color color, const std::string& term, const std::string& font) {
  // popup_parts takes the size before the position, the reverse of this function. Both are vec2,
  // so the compiler wouldn't notice a swap.
  eng::Text* t = popup_parts::Label(parent, name, size, pos, fontSize, color, font);
  // Bound even without a term, so the font follows the language's script.
  auto* loc = t->object()->AddComponent<eng::LocalizedText>();
  // Without a term the text is left to the caller, as for the board size in the editor.
  if (!term.empty()) loc->SetTerm(term);
  return t;
}

eng::Image* Picture(eng::Object* parent, const std::string& name, const std::string& texture, glm::vec2 pos,
                    glm::vec2 size, eng::Color color) {
  return popup_parts::Picture(parent, name, texture, size, pos, color);
}

SBButton* MakeButton(eng::Object* o, std::function<void()> onClick, bool clickSound) {
  auto* b = o->AddComponent<SBButton>();
  b->m_TweenButton = true;
  b->m_ClickSound = clickSound;
  b->onClick.AddListener(std::move(onClick));
  return b;
}

SBButton* RoundButton(eng::Object* parent, const std::string& name, glm::vec2 pos, float diameter, eng::Color color,
                      const std::string& icon, std::function<void()> onClick) {
  eng::Object* o = eng::CreateUIObject(name, parent);
  o->transform().sizeDelta = {diameter, diameter};
  o->transform().SetAnchoredPosition(pos);
  auto* disc = o->AddComponent<eng::Image>();
  disc->texture = "Sprites/button_round";
  disc->color = color;
  Picture(o, "Icon", icon, {0, 0}, glm::vec2(diameter * 0.56f));
  return MakeButton(o, std::move(onClick));
}

SBButton* PillButton(eng::Object* parent, const std::string& name, glm::vec2 pos, glm::vec2 size, eng::Color color,
                     const std::string& term, std::function<void()> onClick, const std::string& icon,
                     eng::Text** caption) {
  eng::Object* o = eng::CreateUIObject(name, parent);
  o->transform().sizeDelta = size;
  o->transform().SetAnchoredPosition(pos);
  auto* pill = o->AddComponent<eng::Image>();
  pill->texture = "Sprites/button_pill";
  pill->type = eng::Image::Type::Sliced;
  pill->border = glm::vec4(64.f);
  // Falls as the pill grows, 1.28 at a height of 100 and 0.91 at 140, so the sliced border keeps
  // its proportion to the height.
  pill->pixelsPerUnitMultiplier = 128.f / size.y;
  pill->color = color;
  float textLeft = 0.f;
  if (!icon.empty()) {
    const float s = size.y * 0.55f;
    Mirrored(Picture(o, "Icon", icon, {-size.x * 0.5f + size.y * 0.55f, 0}, {s, s})->object());
    textLeft = size.y * 0.45f;
  }
  // The caption gives way to the icon. A 560 by 140 pill with an icon has its text centred at 41.5
  // with a width of 397; without one it is centred at 0 and 490 wide.
  eng::Text* t = Label(o, "Caption", {textLeft * 0.5f + (icon.empty() ? 0.f : 10.f), 2},
                       {size.x - textLeft - size.y * 0.5f - (icon.empty() ? 0.f : 30.f), size.y}, size.y * 0.38f,
                       eng::Color::White(), term);
  t->fit = true;  // shrinks to fit the pill, then wraps between words
  Mirrored(t->object());
  if (caption) *caption = t;
  return MakeButton(o, std::move(onClick));
}

}  // namespace map_ui
