// Argument handling for `sfxgen OUT_DIR`.
#include <exception>
#include <ostream>
#include <string_view>

#include "generate.h"

namespace sfx {

// Turns the arguments into one generate_all run and an exit code: 0 for success or help, 2 for
// wrong usage, 1 for a failed run.
int run_cli(std::span<const char* const> args, std::ostream& out, std::ostream& err) {
  constexpr std::string_view usage =
      "usage: sfxgen OUT_DIR\n  writes OUT_DIR/Sounds/SFX/*.ogg and OUT_DIR/Sounds/Music/Theme.ogg\n";
  if (args.size() == 2 && (std::string_view(args[1]) == "-h" || std::string_view(args[1]) == "--help")) {
    out << usage;
    return 0;
  }
  // An empty folder name would leave bare relative paths and write into the current folder.
  if (args.size() != 2 || std::string_view(args[1]).empty()) {
    err << usage;
    return 2;
  }
  try {
    generate_all(args[1]);
  } catch (const std::exception& e) {
    err << "sfxgen: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace sfx
