// Resources by path: text assets, object templates and asset files on disk.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Object;

// A template builds an object tree under a parent (null: the scene root).
struct Template {
  std::string name;
  std::function<Object*(Object* parent)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

// Builds the template's tree; the new root is placed like the template's root
// under `parent`. Returns null for an empty template.
Object* Instantiate(const Template& tmpl, Object* parent = nullptr);

class Resources {
 public:
  // Folders searched in order for asset files (checked-in assets, then generated ones).
  static void AddSearchRoot(const std::filesystem::path& root);
  static void ClearSearchRoots();
  static const std::vector<std::filesystem::path>& searchRoots();

  // A text asset by its path without extension ("Stage/stage_7" -> Stage/stage_7.txt).
  static std::optional<std::string> LoadText(const std::string& path);
  // The file behind an asset path, trying the given extensions in order.
  static std::optional<std::filesystem::path> Locate(const std::string& path,
                                                     const std::vector<std::string>& extensions);
  // Every file in a folder of the search roots ("Sounds/SFX/"), by file stem, in name order;
  // a stem found twice is listed once, from the first root that has it.
  static std::vector<std::pair<std::string, std::filesystem::path>> ListFolder(
      const std::string& folder, const std::vector<std::string>& extensions);

  // Templates by path ("VxSingleton/Indicator").
  static void RegisterTemplate(const std::string& path, Template tmpl);
  static std::optional<Template> LoadTemplate(const std::string& path);
  static void ClearTemplates();
  // The registered template paths that start with `prefix`, sorted ("Prefabs/Popup/": every popup).
  static std::vector<std::string> TemplatePaths(const std::string& prefix);

  // Asks the renderer to free every cached picture that no graphic of the world
  // (active or not) draws with. Returns how many were freed.
  static size_t UnloadUnusedAssets();
  // At a scene load: what the new scene's first frames draw stays, the rest goes after them.
  static size_t UnloadUnusedAssetsAfterFirstFrames();

  // Text assets registered in memory take precedence over files (tests, tools).
  static void RegisterText(const std::string& path, std::string text);
  static bool HasRegisteredText(const std::string& path);
  static void ClearTexts();
};

}  // namespace eng
