// A text that follows the current language.
#include "engine/l10n/localized_text.h"

#include "engine/l10n/localization.h"
#include "engine/ui/text.h"

namespace eng {

namespace {
// Only Left and Right swap; any other alignment comes back unchanged, so centred text stays
// centred in right-to-left languages.
TextAlignH Mirrored(TextAlignH a) {
  return a == TextAlignH::Left ? TextAlignH::Right : a == TextAlignH::Right ? TextAlignH::Left : a;
}
}  // namespace

Text* LocalizedText::TextOf() const { return object() ? object()->GetComponent<Text>() : nullptr; }

// A term and a compose function exclude each other: setting one clears the other, so Apply has a
// single source for the text.
void LocalizedText::SetTerm(std::string term, std::vector<std::string> args) {
  term_ = std::move(term);
  args_ = std::move(args);
  compose_ = nullptr;
  Apply();
}

void LocalizedText::SetCompose(std::function<std::string()> compose) {
  compose_ = std::move(compose);
  term_.clear();
  args_.clear();
  Apply();
}

// An empty term hands the choice back to the font found on the Text itself.
void LocalizedText::SetFontTerm(std::string fontTerm) {
  fontTerm_ = std::move(fontTerm);
  fontFromText_ = fontTerm_.empty();
  Apply();
}

void LocalizedText::SetAlignment(TextAlignH align) {
  align_ = align;
  Apply();
}

void LocalizedText::Apply() {
  Text* text = TextOf();
  if (!text) return;
  // Stored only once a Text is found, so OnEnable tries again while there is none.
  applied_ = Localization::revision();
  // A font or alignment set on the Text since the last apply is the new design.
  if (fontFromText_ && (!setFont_ || text->font != *setFont_))
    fontTerm_ = Localization::HasTerm(text->font) ? text->font : std::string();
  // align_ holds the left-to-right design. Design Left in a right-to-left language leaves Right on
  // the Text and in setAlign_; the next apply finds them equal and keeps Left rather than
  // mirroring the mirrored value.
  if (!align_ || (setAlign_ && text->alignH != *setAlign_)) align_ = text->alignH;
  if (compose_)
    text->text = compose_();
  else if (!term_.empty())
    text->text = Localization::Translate(term_, args_);
  if (!fontTerm_.empty())
    if (auto font = Localization::Font(fontTerm_)) text->font = *font;
  text->alignH = Localization::IsRightToLeft() ? Mirrored(*align_) : *align_;
  setFont_ = text->font;
  setAlign_ = text->alignH;
}

void LocalizedText::OnEnable() {
  // Checked: a listener earlier in the same notice may destroy this text at once.
  listener_ = Localization::onLanguageChanged().AddListener([self = RefTo(this)](const std::string&) {
    if (LocalizedText* text = self.get()) text->Apply();
  });
  // Catches a language change made while disabled, when no listener was registered.
  if (applied_ != Localization::revision()) Apply();
}

void LocalizedText::OnDisable() {
  Localization::onLanguageChanged().RemoveListener(listener_);
  listener_ = 0;
}

void LocalizedText::OnDestroy() { OnDisable(); }

}  // namespace eng
