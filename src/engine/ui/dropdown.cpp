// Dropdown: options, value and the caption.
#include "engine/ui/dropdown.h"

#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace eng {

// Keeps the options and the chosen index, mirrors the choice in the caption and toggles the list
// on a click. Changes to the options or the value end in RefreshShownValue, which indexes options_
// unchecked and so relies on value_ being in range, or 0 when there are no options. A click leads
// to Show or Hide, and a chosen row comes back through Pick.
void Dropdown::Awake() {
  if (!object()->GetComponent<Graphic>()) object()->AddComponent<Image>();
  if (!captionText) {
    Object* label = CreateUIObject("Label", object());
    label->transform().StretchToParent();
    label->transform().SetOffsetMin({24.f, 0.f});
    label->transform().SetOffsetMax({-24.f, 0.f});
    auto* text = label->AddComponent<Text>();
    text->font = font;
    text->fontSize = fontSize;
    text->color = textColor;
    text->alignH = TextAlignH::Left;
    text->wrap = false;
    captionText = text->RefTo(text);
  }
  RefreshShownValue();
}

void Dropdown::SetOptions(std::vector<std::string> options) {
  options_ = std::move(options);
  // Going from 5 options to 3 with value 4 moves the value to 2. onValueChanged is not raised for
  // this.
  if (value_ >= static_cast<int>(options_.size()))
    value_ = options_.empty() ? 0 : static_cast<int>(options_.size()) - 1;
  // An open list still has rows for the old options, so it is closed instead of being updated.
  if (isShown()) Hide();
  RefreshShownValue();
}

void Dropdown::AddOption(std::string option) {
  options_.push_back(std::move(option));
  if (isShown()) Hide();
  RefreshShownValue();
}

void Dropdown::ClearOptions() { SetOptions({}); }

void Dropdown::SetValueWithoutNotify(int value) {
  if (value < 0 || value >= static_cast<int>(options_.size())) {
    Log::Error("Dropdown " + object()->name() + ": value " + std::to_string(value) + " is out of range (" +
               std::to_string(options_.size()) + " options)");
    return;
  }
  value_ = value;
  RefreshShownValue();
}

void Dropdown::SetValue(int value) {
  const int before = value_;
  SetValueWithoutNotify(value);
  // Listeners hear neither a refused value, which leaves value_ unequal to the argument, nor the
  // current value set again.
  if (value_ == value && value != before) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
  if (Text* t = captionText.get()) t->text = options_.empty() ? std::string() : options_[value_];
}

bool Dropdown::CanInteract() const { return interactable && isActiveAndEnabled() && GroupsAllowInteraction(object()); }

void Dropdown::OnPointerClick(PointerEventData&) {
  if (!CanInteract()) return;
  if (isShown())
    Hide();
  else
    Show();
}

void Dropdown::Pick(int index) {
  // Closed first, so listeners of onValueChanged already find isShown() false.
  Hide();
  SetValue(index);
}

Object* Dropdown::ItemObject(int index) const {
  if (index < 0 || index >= static_cast<int>(items_.size())) return nullptr;
  return items_[index].get();
}

void Dropdown::Hide() {
  if (Object* o = overlay_.get()) Destroy(o);
  // isShown() tests this reference, so clearing it marks the list closed at once.
  overlay_.reset();
  list_.reset();
  items_.clear();
}

void Dropdown::OnDisable() { Hide(); }
void Dropdown::OnDestroy() { Hide(); }

}  // namespace eng
