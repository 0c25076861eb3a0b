// One font per option: a Latin font cannot draw 日本語 or العربية.
#include "map/language_dropdown.h"

#include "engine/l10n/localization.h"
#include "engine/ui/text.h"

std::vector<std::string> LanguageDropdown::NativeNames() {
  std::vector<std::string> names;
  for (const eng::Language& l : eng::Localization::Languages()) names.push_back(l.nativeName);
  return names;
}

void LanguageDropdown::OnPointerClick(eng::PointerEventData& e) {
  eng::Dropdown::OnPointerClick(e);
  if (isShown()) FontItems();
}

void LanguageDropdown::FontItems() {
  const auto& languages = eng::Localization::Languages();
  for (size_t i = 0; i < languages.size() && i < options().size(); ++i) {
    eng::Object* item = ItemObject(static_cast<int>(i));
    if (!item) continue;
    auto font = eng::Localization::TryTranslate("Quicksand-Bold", languages[i].name);
    if (!font || font->empty()) continue;
    if (auto* text = item->GetComponentInChildren<eng::Text>()) {
      text->font = *font;
      // Right-to-left names read from the right edge of their row.
      if (languages[i].rightToLeft) text->alignH = eng::TextAlignH::Right;
    }
  }
}
