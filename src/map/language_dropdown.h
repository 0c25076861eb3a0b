// The language list: each option is a language's own name, drawn in that language's font.
#pragma once

#include "engine/ui/dropdown.h"

class LanguageDropdown : public eng::Dropdown {
 public:
  // The names in the order of the term table's languages (the settings list's order).
  static std::vector<std::string> NativeNames();
  void OnPointerClick(eng::PointerEventData& e) override;
  // Gives the open list's items their languages' fonts.
  void FontItems();
};
