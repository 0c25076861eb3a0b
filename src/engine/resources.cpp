// Asset lookup over search roots, in-memory texts and the template registry.
#include "engine/resources.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/log.h"
#include "engine/object.h"

namespace eng {

namespace {
// Answers every lookup from one process-wide state reached through Store(): an ordered list of
// roots and two maps keyed by the exact path string. Disk lookups refuse unsafe paths, then walk
// the roots in the order they were added, so an earlier root hides a later one. Text loads try the
// registered texts before the disk, while templates come from their map alone.
struct ResourceState {
  std::vector<std::filesystem::path> roots;
  std::map<std::string, Template> templates;
  std::map<std::string, std::string> texts;
};
// Built on the first call, so code running during static initialisation can already register
// things.
ResourceState& Store() {
  static ResourceState s;
  return s;
}

// Asset paths are relative and may not climb out of a root.
bool SafeAssetPath(const std::string& path) {
  if (path.empty()) return false;
  std::filesystem::path p(path);
  // Joining a root with an absolute path, or one naming another drive, would drop the root.
  if (p.is_absolute() || p.has_root_name()) return false;
  // Whole components are compared: "a/../b" is refused, "a..b" passes.
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}
}  // namespace

Object* Instantiate(const Template& tmpl, Object* parent) {
  // Calling an empty std::function would throw.
  if (!tmpl) return nullptr;
  return tmpl.build(parent);
}

void Resources::AddSearchRoot(const std::filesystem::path& root) {
  auto& roots = Store().roots;
  if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
}
void Resources::ClearSearchRoots() { Store().roots.clear(); }
const std::vector<std::filesystem::path>& Resources::searchRoots() { return Store().roots; }

std::optional<std::filesystem::path> Resources::Locate(const std::string& path,
                                                       const std::vector<std::string>& extensions) {
  if (!SafeAssetPath(path)) return std::nullopt;
  std::error_code ec;
  // Roots are the outer loop, so x.json in the first root beats x.txt in the second even when
  // ".txt" is listed first.
  for (const auto& root : Store().roots)
    for (const auto& ext : extensions) {
      auto candidate = root / (path + ext);
      // With ec, a path that can't be queried counts as no match instead of throwing.
      if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
  return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
  if (auto it = Store().texts.find(path); it != Store().texts.end()) return it->second;
  // The empty extension comes last, for paths that already carry their own.
  auto file = Locate(path, {".txt", ".json", ""});
  if (!file) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  // An empty file gives an empty string, not nullopt.
  out << in.rdbuf();
  return out.str();
}

std::vector<std::pair<std::string, std::filesystem::path>> Resources::ListFolder(
    const std::string& folder, const std::vector<std::string>& extensions) {
  std::vector<std::pair<std::string, std::filesystem::path>> out;
  if (!SafeAssetPath(folder)) return out;
  std::set<std::string> seen;
  std::error_code ec;
  for (const auto& root : Store().roots) {
    auto dir = root / folder;
    if (!std::filesystem::is_directory(dir, ec)) continue;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
      if (entry.is_regular_file() &&
          std::find(extensions.begin(), extensions.end(), entry.path().extension().string()) != extensions.end())
        files.push_back(entry.path());
    // Directory order is unspecified; sorting makes the result repeatable and lets a.ogg win the
    // stem "a" over a.wav.
    std::sort(files.begin(), files.end());
    for (const auto& f : files)
      if (seen.insert(f.stem().string()).second) out.emplace_back(f.stem().string(), f);
  }
  return out;
}

void Resources::RegisterTemplate(const std::string& path, Template tmpl) {
  if (tmpl.name.empty()) tmpl.name = path;
  Store().templates[path] = std::move(tmpl);
}

std::optional<Template> Resources::LoadTemplate(const std::string& path) {
  auto it = Store().templates.find(path);
  if (it == Store().templates.end()) return std::nullopt;
  // A copy, so it outlives ClearTemplates or a new registration.
  return it->second;
}

void Resources::ClearTemplates() { Store().templates.clear(); }

std::vector<std::string> Resources::TemplatePaths(const std::string& prefix) {
  std::vector<std::string> out;
  // The map iterates in key order, which sorts the result; an empty prefix matches every path.
  for (const auto& [path, tmpl] : Store().templates)
    if (path.compare(0, prefix.size(), prefix) == 0) out.push_back(path);
  return out;
}
// Replaces any earlier text; an empty one still hides the file.
void Resources::RegisterText(const std::string& path, std::string text) { Store().texts[path] = std::move(text); }
bool Resources::HasRegisteredText(const std::string& path) { return Store().texts.count(path) > 0; }
void Resources::ClearTexts() { Store().texts.clear(); }

}  // namespace eng
