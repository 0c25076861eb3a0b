// The house ads' promotions.
#include "services/house_ad_creatives.h"

#include "engine/l10n/localization.h"

// Builds the fixed list of promotions and turns their terms into text when asked. All holds terms
// and not translations, so Title and Body follow a language change without rebuilding it.
std::string HouseCreative::ToString() const {
  switch (kind) {
    case Kind::BlackHole: return "BlackHole";
    case Kind::Stages: return "Stages";
    case Kind::Theme: return "Theme" + std::to_string(theme);
  }
  return "?";
}

namespace HouseCreatives {

const std::vector<HouseCreative>& All() {
  // Built on the first call and kept until the program ends, so references into it stay valid. It
  // has 22 entries: index 0 and 1 are the modes, and theme t sits at index t + 1.
  static const std::vector<HouseCreative> all = [] {
    std::vector<HouseCreative> out;
    out.push_back({HouseCreative::Kind::BlackHole, 20, "Themes/theme_20", "BlackHole", "HouseAdBlackHoleBody"});
    out.push_back({HouseCreative::Kind::Stages, 1, "Themes/theme_1", "HouseAdStagesTitle", "HouseAdStagesBody"});
    for (int t = 1; t <= 20; ++t)
      out.push_back({HouseCreative::Kind::Theme, t, "Themes/theme_" + std::to_string(t), "Theme" + std::to_string(t),
                     "HouseAdThemeBody"});
    return out;
  }();
  return all;
}

std::string Title(const HouseCreative& c) { return eng::Localization::Translate(c.titleTerm); }

std::string Body(const HouseCreative& c) {
  // The theme's name is translated first and then placed into the shared body text.
  if (c.kind == HouseCreative::Kind::Theme)
    return eng::Localization::Translate(c.bodyTerm, {eng::Localization::Translate(c.titleTerm)});
  return eng::Localization::Translate(c.bodyTerm);
}

}  // namespace HouseCreatives
