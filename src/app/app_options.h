// Command-line options of the tether app and their parser.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The last stage of the pack; game_hook.cpp checks it against the game's own count.
inline constexpr int kLastStage = 900;

struct AppOptions {
  std::optional<std::filesystem::path> dataDir;
  std::optional<int> stage;
  std::optional<uint64_t> seed;
  bool headless = false;
  std::optional<std::filesystem::path> script;
  std::filesystem::path outDir = ".";
  int width = 540, height = 960;  // window units, or offscreen pixels when headless
  std::optional<int> codeOf;         // print stage N's board code and exit
  std::optional<std::string> dailyCodeDate;  // print the daily board's code of a date (YYYY-MM-DD) and exit
  std::optional<std::string> playCode;       // open a board from its code (checked when the game starts)
};

struct ParsedOptions {
  AppOptions options;
  bool help = false;
  std::string error;  // non-empty: print it and exit with code 2
};

// Accepts "--name value" and "--name=value"; `args` excludes the program name.
ParsedOptions ParseAppOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace app
