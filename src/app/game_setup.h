// The game's registration with the engine: templates, singletons' templates and scenes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

struct GameOptions {
  int stage = 0;                 // the stage offered at launch; 0: the one after the last cleared
  std::optional<uint64_t> seed;  // seeds the global random generator
  bool directStage = false;      // start in that stage instead of the title
  std::filesystem::path dataFolder;  // where the services keep their files (the prefs' folder); empty: the default
  bool boot = true;              // start with the boot scene; scripted runs begin at the title
  std::string playCode;          // with directStage: offer this board code instead of a stage
};

// Registers every template and scene. Call once after each World::Reset().
void GameSetup(const GameOptions& options);
// The scene to load first.
std::string GameFirstScene(const GameOptions& options);
