// Reads the theme colour table once; a missing or malformed table gives the fallback colours.
#include "shell/theme_colors.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"

namespace {

// Turns a JSON list of themes into colour pairs and answers lookups by index. The first
// ThemeColors call makes Table load and parse the text, and the result is kept for the rest of the
// run. ReadColor leaves its output untouched when it returns false, so Table can fill each pair
// with the fallback first and replace just the colours it can read.
bool ReadColor(const nlohmann::json& j, eng::Color& out) {
  if (j.is_array() && j.size() >= 3) {
    // Array channels run from 0 to 255, so 51 becomes 0.2; an element that is not a number counts
    // as 0.
    auto ch = [&](size_t i) { return j[i].is_number() ? j[i].get<float>() / 255.f : 0.f; };
    out = {ch(0), ch(1), ch(2), j.size() > 3 ? ch(3) : 1.f};
    return true;
  }
  if (j.is_string()) {  // "#rrggbb" or "#rrggbbaa"
    std::string s = j.get<std::string>();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (s.size() != 6 && s.size() != 8) return false;
    uint32_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    // Six digits carry no alpha, so an opaque one is appended: 1a2b3c becomes 1a2b3cff.
    if (s.size() == 6) v = (v << 8) | 0xff;
    out = eng::Color::FromRgba8((v >> 24) & 0xff, (v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff);
    return true;
  }
  return false;
}

const std::vector<ThemeColorPair>& Table() {
  static const std::vector<ThemeColorPair> table = [] {
    std::vector<ThemeColorPair> out;
    auto text = eng::Resources::LoadText("Themes/themes");
    if (!text) return out;
    // With exceptions off, bad JSON gives a discarded value, which is no array and so ends in the
    // error below.
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_object() && j.contains("themes")) j = j["themes"];
    if (!j.is_array()) {
      eng::Log::Error("Themes/themes: expected a list of themes; using the fallback colours");
      return out;
    }
    for (const auto& t : j) {
      ThemeColorPair p{{0.05f, 0.08f, 0.16f, 1.f}, {0.01f, 0.02f, 0.05f, 1.f}};
      if (t.is_object()) {
        if (t.contains("top")) ReadColor(t["top"], p.top);
        if (t.contains("bottom")) ReadColor(t["bottom"], p.bottom);
      }
      // An unreadable entry still takes its place, so the themes after it keep their index.
      out.push_back(p);
    }
    return out;
  }();
  return table;
}

}  // namespace

ThemeColorPair ThemeColors(int themeIndex) {
  const auto& table = Table();
  if (table.empty()) return {{0.05f, 0.08f, 0.16f, 1.f}, {0.01f, 0.02f, 0.05f, 1.f}};
  return table[std::clamp(themeIndex, 0, static_cast<int>(table.size()) - 1)];
}
