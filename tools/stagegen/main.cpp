// stagegen: builds, solves and checks stage packs.
#include <iostream>

#include "cli.h"

int main(int argc, char** argv) {
  return stagegen::RunCli(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
