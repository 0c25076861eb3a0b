// Dropdown: options, value and the caption.
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

namespace eng {

// Keeps the options, the chosen value, the caption and the open list in step. Clicks toggle the
// list, while Update turns key presses into MoveKey or Pick; a pick goes through Hide and then
// SetValue, which raises onValueChanged. The overlay reference alone decides whether the list
// counts as shown, and Hide is the one place that clears the list state. Awake fills in a Graphic
// and a caption only where none was supplied.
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
  // Keeps value_ a valid index, or 0 when there are no options: with value 4, a new list of 3
  // options gives 2. This adjustment does not raise onValueChanged.
  if (value_ >= static_cast<int>(options_.size()))
    value_ = options_.empty() ? 0 : static_cast<int>(options_.size()) - 1;
  // The open rows were made for the old options, so the list closes instead of being patched.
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
  // With no options every value is refused, 0 included.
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
  // The first test tells whether the value was accepted, the second whether it changed. With 3
  // options and value 1, neither SetValue(9) nor SetValue(1) notifies. Listeners run after the
  // caption is updated.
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
  // The list closes first, so listeners called by SetValue already see it as hidden.
  Hide();
  SetValue(index);
}

Object* Dropdown::ItemObject(int index) const {
  if (index < 0 || index >= static_cast<int>(items_.size())) return nullptr;
  return items_[index].get();
}

// Can be called when nothing is open. Clearing overlay_ makes isShown() false at once, and the
// erase also drops references to dropdowns that no longer exist.
void Dropdown::Hide() {
  if (Object* o = overlay_.get()) Destroy(o);
  overlay_.reset();
  list_.reset();
  items_.clear();
  keyIndex_ = -1;
  std::erase_if(shown_, [this](const Ref<Dropdown>& d) { return !d || d.get() == this; });
}

bool Dropdown::AnyShown() {
  std::erase_if(shown_, [](const Ref<Dropdown>& d) { return !d || !d->isShown(); });
  return !shown_.empty();
}

bool Dropdown::HideAll() {
  if (!AnyShown()) return false;
  // Hide erases from shown_, so the loop walks a copy. Each reference is resolved again at its
  // turn, as closing one list may have removed another dropdown.
  const std::vector<Ref<Dropdown>> open = shown_;
  for (const Ref<Dropdown>& d : open)
    if (Dropdown* dropdown = d.get()) dropdown->Hide();
  return true;
}

void Dropdown::MoveKey(int index) {
  if (items_.empty()) return;
  const int n = static_cast<int>(items_.size());
  // The highlight stops at both ends instead of wrapping. The early return above guarantees n is
  // at least 1, which std::clamp needs for a valid range.
  keyIndex_ = std::clamp(index, 0, n - 1);
  // The key highlight wins over the colour of the selected option, and all rows are repainted so
  // the previous highlight is cleared.
  for (int i = 0; i < n; ++i)
    if (Object* item = items_[i].get())
      if (auto* img = item->GetComponent<Image>())
        img->color = i == keyIndex_ ? keyItemColor : i == value_ ? selectedItemColor : itemColor;
  // Keep the option in view, one row of room at the edge where there is more.
  Object* list = list_.get();
  auto* scroll = list ? list->GetComponent<ScrollRect>() : nullptr;
  const float content = itemHeight * static_cast<float>(n);
  const float view = list ? list->transform().size().y : content;
  // Past this point range is above zero, so the division at the end is valid.
  if (!scroll || content <= view) return;
  const float range = content - view;
  // The normalized position is 1 at the top and 0 at the bottom, hence the flip here and again
  // when writing it back.
  const float offset = (1.f - scroll->verticalNormalizedPosition()) * range;  // from the top
  const float top = itemHeight * static_cast<float>(keyIndex_), bottom = top + itemHeight;
  float want = offset;
  if (top < offset + itemHeight) want = top - itemHeight;
  // With 20 rows of 80 in a view of 640 at offset 0, row 7 ends at 640, beyond 560, so want
  // becomes 80 and row 8 shows below it.
  if (bottom > offset + view - itemHeight) want = bottom + itemHeight - view;
  // The first and last rows have no neighbour to reveal: row 19 in that example asks for 1040 and
  // is held to 960.
  want = std::clamp(want, 0.f, range);
  if (want != offset) scroll->SetVerticalNormalizedPosition(1.f - want / range);
}

void Dropdown::Update() {
  if (!isShown()) return;
  const int n = static_cast<int>(items_.size());
  if (Input::GetKeyDown(Key::Down)) {
    Input::Consume(Key::Down);
    // The first arrow press only highlights the current value; later presses move from there.
    MoveKey(keyIndex_ < 0 ? value_ : keyIndex_ + 1);
  }
  if (Input::GetKeyDown(Key::Up)) {
    Input::Consume(Key::Up);
    MoveKey(keyIndex_ < 0 ? value_ : keyIndex_ - 1);
  }
  if (Input::GetKeyDown(Key::Home)) {
    Input::Consume(Key::Home);
    MoveKey(0);
  }
  if (Input::GetKeyDown(Key::End)) {
    Input::Consume(Key::End);
    MoveKey(n - 1);
  }
  for (Key k : {Key::Enter, Key::Space}) {
    if (!Input::GetKeyDown(k) || Input::modifiers().alt) continue;  // Alt+Enter is the window's
    Input::Consume(k);
    // With no arrow key used yet this picks the current value again, which closes the list without
    // a change event.
    Pick(keyIndex_ < 0 ? value_ : keyIndex_);
    // The list is closed and listeners have run, so the other key must not pick a second time in
    // this frame.
    return;
  }
}

// Closes the list along with its control, so no overlay stays open for a disabled dropdown.
void Dropdown::OnDisable() { Hide(); }
void Dropdown::OnDestroy() { Hide(); }

}  // namespace eng
