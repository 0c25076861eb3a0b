// Dropdown: options, value and the pop-up list.
#include "engine/ui/dropdown.h"

#include "engine/ui/text.h"

namespace eng {

void Dropdown::SetOptions(std::vector<std::string> options) { options_ = std::move(options); }
void Dropdown::AddOption(std::string option) { options_.push_back(std::move(option)); }
void Dropdown::ClearOptions() { options_.clear(); }
void Dropdown::SetValue(int value) { value_ = value; }
void Dropdown::SetValueWithoutNotify(int value) { value_ = value; }
void Dropdown::Show() {}
void Dropdown::Hide() {}
Object* Dropdown::ItemObject(int) const { return nullptr; }
void Dropdown::Awake() {}
void Dropdown::OnDisable() {}
void Dropdown::OnDestroy() {}
void Dropdown::OnPointerClick(PointerEventData&) {}

}  // namespace eng
