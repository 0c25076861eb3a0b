// Asset folders: an install's assets next to the executable, the checked-in assets, the generated ones.
#pragma once

#include <filesystem>

namespace app {

void AddResourceRoots(const std::filesystem::path& executable);
std::filesystem::path ExecutablePath(const char* argv0);

}  // namespace app
