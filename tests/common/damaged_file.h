// Damage of every kind for a file the game reads from its data folder: texts of the wrong types (the
// caller's), the good text cut short, garbage, and a folder in the file's place.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace damaged_file {

struct Damage {
  std::string name;
  std::string bytes;
  bool folder = false;
};

inline std::vector<Damage> Kinds(const std::string& good, const std::vector<std::pair<std::string, std::string>>& wrongTypes) {
  std::vector<Damage> out;
  for (const auto& [name, text] : wrongTypes) out.push_back({name, text});
  std::string cut = good.substr(0, good.size() / 2);
  if (!cut.empty() && cut.back() == '\n') cut.pop_back();  // cut inside a line
  out.push_back({"cut short", cut});
  static constexpr char kGarbage[] = "\x00\xff\xfe{[\"\x01\x80 junk";
  out.push_back({"garbage", std::string(kGarbage, sizeof kGarbage - 1)});
  out.push_back({"a folder in its place", {}, true});
  return out;
}

inline void Apply(const Damage& d, const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::remove_all(file, ec);
  if (d.folder) {
    std::filesystem::create_directories(file / "inside");
    return;
  }
  std::ofstream(file, std::ios::binary | std::ios::trunc) << d.bytes;
}

// Files beside `file` whose names start with its name and ".corrupt-".
inline int AsideCopies(const std::filesystem::path& file) {
  int n = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(file.parent_path(), ec))
    if (e.path().filename().string().starts_with(file.filename().string() + ".corrupt-")) ++n;
  return n;
}

inline void RemoveAsideCopies(const std::filesystem::path& file) {
  std::error_code ec;
  std::vector<std::filesystem::path> found;
  for (const auto& e : std::filesystem::directory_iterator(file.parent_path(), ec))
    if (e.path().filename().string().starts_with(file.filename().string() + ".corrupt-")) found.push_back(e.path());
  for (const auto& p : found) std::filesystem::remove_all(p, ec);
}

}  // namespace damaged_file
