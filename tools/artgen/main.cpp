// artgen OUT_DIR [--sheets DIR]: writes the game's sprites and theme pictures.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "generate.h"

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--sheets") == 0)) {
    std::fprintf(stderr, "usage: artgen OUT_DIR [--sheets SHEET_DIR]\n");
    return 2;
  }
  try {
    artgen::GenerateAll(argv[1]);
    if (argc == 4) artgen::GenerateSheets(argv[3]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "artgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
