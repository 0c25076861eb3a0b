// One full generation into a temporary folder, shared by the artgen tests.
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

// Generated once per test program; removed at exit.
inline const std::filesystem::path& Generated() {
  struct Holder {
    std::filesystem::path dir = FreshDir("out");
    Holder() { artgen::GenerateAll(dir); }
    ~Holder() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  };
  static Holder h;
  return h.dir;
}

inline artgen::Rgba8Image Load(const std::string& rel) {
  if (rel.ends_with(".webp")) return artgen::DecodeWebp(artgen::ReadFile(Generated() / rel), rel);
  return artgen::ReadPng(Generated() / rel);
}

}  // namespace artgen_test
