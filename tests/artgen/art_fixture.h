// The generated art the artgen tests read: the build's own output.
#pragma once

#include <filesystem>
#include <string>
#include <unistd.h>

#include "generate.h"
#include "png_io.h"
#include "webp_io.h"

namespace artgen_test {

inline std::filesystem::path FreshDir(const std::string& tag) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("artgen_" + tag + "_" + std::to_string(static_cast<long>(getpid())));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// What the build generated and the game ships (every test reads it; one test generates again and
// compares). Each test runs as a program of its own, so generating here would be once per test.
inline const std::filesystem::path& Generated() {
  static const std::filesystem::path dir = ARTGEN_BUILD_OUTPUT;
  return dir;
}

inline artgen::Rgba8Image Load(const std::string& rel) {
  if (rel.ends_with(".webp")) return artgen::DecodeWebp(artgen::ReadFile(Generated() / rel), rel);
  return artgen::ReadPng(Generated() / rel);
}

}  // namespace artgen_test
