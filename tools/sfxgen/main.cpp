// sfxgen: synthesises the game's sound effects and music into a folder at build time.
#include <iostream>

#include "generate.h"

int main(int argc, char** argv) {
  return sfx::run_cli(std::span<const char* const>(argv, static_cast<std::size_t>(argc)), std::cout, std::cerr);
}
