// Binds the Text on its object to a term (and a font term) and sets it again, font and
// alignment too, whenever the language changes, including changes made while disabled.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/render.h"

namespace eng {

class Text;

class LocalizedText : public Component {
 public:
  // The translation of `term` with {0}, {1}, ... replaced by `args`.
  void SetTerm(std::string term, std::vector<std::string> args = {});
  // A text built from translations by the caller ("{0} {1}" of "Stage" and a number);
  // run again on every language change.
  void SetCompose(std::function<std::string()> compose);
  // The font term ("Quicksand-Bold"). Without one, a Text font that is a term of the
  // table is followed (set the Text's font to a term, before or after binding);
  // any other font is left alone.
  void SetFontTerm(std::string fontTerm);
  // The alignment as laid out for left-to-right languages; mirrored (left <-> right) while
  // the language reads right to left. Defaults to the Text's alignment; an alignment set
  // on the Text later counts as the new left-to-right design.
  void SetAlignment(TextAlignH align);

  const std::string& term() const { return term_; }
  const std::string& fontTerm() const { return fontTerm_; }
  // Sets the text, font and alignment now for the current language.
  void Apply();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Text* TextOf() const;

  std::string term_;
  std::vector<std::string> args_;
  std::function<std::string()> compose_;
  std::string fontTerm_;
  bool fontFromText_ = true;
  std::optional<TextAlignH> align_;
  std::optional<std::string> setFont_;  // what the last apply left on the Text
  std::optional<TextAlignH> setAlign_;
  int listener_ = 0;
  unsigned applied_ = ~0u;
};

}  // namespace eng
