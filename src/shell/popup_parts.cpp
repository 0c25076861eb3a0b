// The house style of popups, built from the shared sprites.
#include "shell/popup_parts.h"

#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "shell/sb_button.h"
#include "shell/vx_popup.h"

namespace popup_parts {

// Returns a root with no graphic of its own; the backdrop is its child, so a panel added beside it
// can scale or slide without moving the dimming.
eng::Object* PopupRoot(const std::string& name, eng::Object* parent, float dim) {
  eng::Object* root = eng::CreateUIObject(name, parent);
  root->transform().StretchToParent();
  // AddPopupAnimations finds this child by the path "Dim" and its clips name the same path, so a
  // rename here must be repeated there.
  eng::Object* back = eng::CreateUIObject("Dim", root);
  back->transform().StretchToParent();
  back->transform().SetOffsetMin({-1200, -1200});  // letterboxed windows stay dimmed too
  back->transform().SetOffsetMax({1200, 1200});
  auto* img = back->AddComponent<eng::Image>();
  // This alpha is the resting darkness, and the group added below multiplies it: with dim 0.62, a
  // group alpha of 0.5 shows 0.31.
  img->color = eng::Color(0.01f, 0.02f, 0.06f, dim);
  back->AddComponent<eng::CanvasGroup>();  // the open and close states fade the backdrop through it
  return root;
}

// Slicing keeps the 80-pixel borders of the sprite unstretched, so one texture serves panels of
// different sizes. The image is returned so that a caller can restyle it.
eng::Image* Panel(eng::Object* parent, glm::vec2 size, glm::vec2 pos) {
  eng::Object* o = eng::CreateUIObject("Panel", parent);
  o->transform().sizeDelta = size;
  o->transform().SetAnchoredPosition(pos);
  auto* img = o->AddComponent<eng::Image>();
  img->texture = "Sprites/panel";
  img->type = eng::Image::Type::Sliced;
  img->border = glm::vec4(80.f);
  img->color = kPanelTint;
  return img;
}

// Makes the label without any text: the caller sets that on the returned component.
eng::Text* Label(eng::Object* parent, const std::string& name, glm::vec2 size, glm::vec2 pos, float fontSize,
                 eng::Color color, const std::string& font) {
  eng::Object* o = eng::CreateUIObject(name, parent);
  o->transform().sizeDelta = size;
  o->transform().SetAnchoredPosition(pos);
  auto* t = o->AddComponent<eng::Text>();
  t->fontSize = fontSize;
  t->color = color;
  t->font = font;
  t->fit = true;  // translations run longer than English: shrink, then wrap between words
  return t;
}

eng::Image* Picture(eng::Object* parent, const std::string& name, const std::string& texture, glm::vec2 size,
                    glm::vec2 pos, eng::Color color) {
  eng::Object* o = eng::CreateUIObject(name, parent);
  o->transform().sizeDelta = size;
  o->transform().SetAnchoredPosition(pos);
  auto* img = o->AddComponent<eng::Image>();
  img->texture = texture;
  img->color = color;
  // Pictures take no touches, so pressing the icon of a pill or round button reaches the button
  // under it.
  img->raycastTarget = false;
  return img;
}

namespace {
// Shared last step of PillButton and RoundButton: it turns an object that already has its graphic
// into a working button.
eng::Button* MakeButton(eng::Object* o, std::function<void()> onClick) {
  auto* button = o->AddComponent<SBButton>();
  button->m_ClickSound = true;
  button->m_TweenButton = true;  // the press squash of every button of the game
  button->onClick.AddListener([fn = std::move(onClick)] {
    // Calling an empty std::function throws, so a button made without a callback just does nothing
    // when clicked.
    if (fn) fn();
  });
  return button;
}
}  // namespace

eng::Button* PillButton(eng::Object* parent, const std::string& name, glm::vec2 size, glm::vec2 pos,
                        eng::Color color, std::function<void()> onClick, eng::Text** caption,
                        const std::string& icon) {
  eng::Object* o = eng::CreateUIObject(name, parent);
  o->transform().sizeDelta = size;
  o->transform().SetAnchoredPosition(pos);
  auto* img = o->AddComponent<eng::Image>();
  img->texture = "Sprites/button_pill";
  img->type = eng::Image::Type::Sliced;
  img->border = glm::vec4(64.f);
  // For a height of 96 the multiplier is 64 / 48 = 1.33, which draws the 64-pixel border 48 units
  // wide, exactly half the height.
  img->pixelsPerUnitMultiplier = 64.f / (size.y * 0.5f);  // borders half the height: round ends
  img->color = color;
  // The caption runs from past the icon (with a gap) to the round end; without an icon, end to end.
  float left = -size.x * 0.5f + size.y * 0.3f;
  const float right = size.x * 0.5f - size.y * 0.3f;
  if (!icon.empty()) {
    const float s = size.y * 0.5f;
    const float iconX = -size.x * 0.5f + size.y * 0.55f;
    Picture(o, "Icon", icon, {s, s}, {iconX, 0.f});
    // For a 400 x 100 pill the icon is 50 wide and centred at -145, so the caption starts at -145
    // + 25 + 12 = -108. It ends at 170, which makes it 278 wide and centred at 31. Without an icon
    // it runs from -170 to 170.
    left = iconX + s * 0.5f + size.y * 0.12f;
  }
  eng::Text* t = Label(o, "Caption", {right - left, size.y}, {(left + right) * 0.5f, 0.f}, size.y * 0.40f,
                       eng::Color::White());
  // Hands out the caption because the pill is created with none; a null pointer means the caller
  // does not want it.
  if (caption) *caption = t;
  return MakeButton(o, std::move(onClick));
}

eng::Button* RoundButton(eng::Object* parent, const std::string& name, float diameter, glm::vec2 pos,
                         eng::Color color, const std::string& icon, std::function<void()> onClick) {
  eng::Object* o = eng::CreateUIObject(name, parent);
  o->transform().sizeDelta = {diameter, diameter};
  o->transform().SetAnchoredPosition(pos);
  auto* img = o->AddComponent<eng::Image>();
  img->texture = "Sprites/button_round";
  img->color = color;
  // The icon covers 56% of the diameter, so a 100-unit button carries a 56-unit icon.
  Picture(o, "Icon", icon, glm::vec2(diameter * 0.56f), {0.f, 0.f});
  return MakeButton(o, std::move(onClick));
}

// Both paths are looked up under the popup's own object, so the panel and the backdrop must exist
// before this call; a path that is not found gets no group.
eng::Animator* AddPopupAnimations(VxPopup* popup, const std::string& panel, const std::string& openState) {
  using eng::Ease;
  eng::Object* root = popup->object();
  // The states fade whole subtrees: give the panel and the backdrop a group to fade.
  for (const std::string& path : {panel, std::string("Dim")})
    if (eng::Object* o = root->Find(path); o && !o->GetComponent<eng::CanvasGroup>()) o->AddComponent<eng::CanvasGroup>();
  auto* anim = root->AddComponent<eng::Animator>();
  const float dim = 1.f;  // the backdrop's alpha multiplier at rest
  // The backdrop is fully dark at 0.2 s while the panel goes on growing until 0.35 s.
  anim->AddState(eng::AnimationClip("Popup Open", 0.35f)
                     .Scale({{0.f, {0.6f, 0.6f}, Ease::OutBack}, {0.35f, {1.f, 1.f}}}, panel)
                     .Alpha({{0.f, 0.f, Ease::OutQuad}, {0.2f, dim}}, "Dim"));
  anim->AddState(eng::AnimationClip("Clear Popup Open", 0.45f)
                     .AnchoredPosition({{0.f, {0.f, 1400.f}, Ease::OutBack}, {0.45f, {0.f, 0.f}}}, panel)
                     .Alpha({{0.f, 0.f, Ease::OutQuad}, {0.25f, dim}}, "Dim"));
  // The close callback runs when a clip ends, and the popup may be gone by then. It holds a Ref
  // and tests it, where a raw pointer could dangle.
  eng::Ref<VxPopup> self = popup->RefTo(popup);
  auto closeAtEnd = [self] {
    if (VxPopup* p = self.get()) p->Close();
  };
  anim->AddState(eng::AnimationClip("Popup Close", 0.25f)
                     .Scale({{0.f, {1.f, 1.f}, Ease::InBack}, {0.25f, {0.6f, 0.6f}}}, panel)
                     .Alpha({{0.f, dim, Ease::InQuad}, {0.25f, 0.f}}, "Dim")
                     .Alpha({{0.f, 1.f, Ease::InQuad}, {0.25f, 0.f}}, panel),
                 closeAtEnd);
  // The panel keeps its alpha here, unlike in "Popup Close": it leaves by falling 1600 units.
  anim->AddState(eng::AnimationClip("Clear Popup Close", 0.35f)
                     .AnchoredPosition({{0.f, {0.f, 0.f}, Ease::InBack}, {0.35f, {0.f, -1600.f}}}, panel)
                     .Alpha({{0.f, dim, Ease::InQuad}, {0.35f, 0.f}}, "Dim"),
                 closeAtEnd);
  anim->defaultState = openState;
  return anim;
}

}  // namespace popup_parts
