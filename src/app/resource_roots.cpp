// Registers the asset search roots that exist, in lookup order.
#include "resource_roots.h"

#include "engine/log.h"
#include "engine/resources.h"

namespace app {

std::filesystem::path ExecutablePath(const char* argv0) {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return self;
  return std::filesystem::absolute(argv0 ? argv0 : "tether", ec);
}

void AddResourceRoots(const std::filesystem::path& executable) {
  std::error_code ec;
  // An installed copy (<prefix>/bin/tether with <prefix>/share/tether) comes before the build tree's folders.
  const std::filesystem::path candidates[] = {executable.parent_path() / "assets",
                                              executable.parent_path().parent_path() / "share" / "tether",
                                              TETHER_ASSET_DIR, TETHER_GEN_DIR};
  int added = 0;
  for (const auto& root : candidates)
    if (std::filesystem::is_directory(root, ec)) {
      eng::Resources::AddSearchRoot(root);
      eng::Log::Info("assets: " + root.lexically_normal().string());
      ++added;
    }
  if (added == 0)
    eng::Log::Error("no asset folder found (looked beside the program, in ../share/tether and in " TETHER_ASSET_DIR
                    ")");
}

}  // namespace app
