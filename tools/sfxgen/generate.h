// Writing the whole sound set into an output folder, and the command line around it.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "wav.h"

namespace sfx {

struct SoundFile {
  std::string path;  // relative to the output folder, '/'-separated
  std::function<Pcm()> render;
  float quality;  // Vorbis VBR quality of the shipped file
};

// Every file the game loads, in a fixed order.
std::vector<SoundFile> catalogue();

class GenerateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Renders and writes the catalogue under out_dir; throws GenerateError naming what failed.
void generate_all(const std::filesystem::path& out_dir);

// `sfxgen OUT_DIR`: returns the exit code; messages go to out and err.
int run_cli(std::span<const char* const> args, std::ostream& out, std::ostream& err);

}  // namespace sfx
