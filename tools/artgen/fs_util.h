// Directory creation with an error that says which path failed and why.
#pragma once

#include <filesystem>
#include <system_error>

#include "png_io.h"

namespace artgen {

inline std::filesystem::path EnsureDir(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir))
    throw ArtError("cannot create directory " + dir.string() + (ec ? ": " + ec.message() : ""));
  return dir;
}

}  // namespace artgen
