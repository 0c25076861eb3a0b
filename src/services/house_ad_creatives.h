// What the house ad network promotes: the game's own modes and its picture themes. A creative
// is a picture, a title and a line of text, all named by terms so they follow the language.
#pragma once

#include <string>
#include <vector>

struct HouseCreative {
  enum class Kind { BlackHole, Stages, Theme };
  Kind kind = Kind::Stages;
  int theme = 0;              // 1..20 for a theme creative, else the picture's theme
  std::string picture;        // texture path
  std::string titleTerm;      // translated title
  std::string bodyTerm;       // translated body ({0}: the theme's name)
  std::string ToString() const;  // "BlackHole", "Stages", "Theme7": ad info and logs
};

namespace HouseCreatives {
// The whole rotation: the two modes and the twenty themes.
const std::vector<HouseCreative>& All();
// Title and body in the current language.
std::string Title(const HouseCreative& c);
std::string Body(const HouseCreative& c);
}  // namespace HouseCreatives
