// Moves an unreadable store file out of the way so a fresh store can take its place.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

namespace eng::prefs {

// "<file>.corrupt-<UTC yyyymmddThhmmss>"
std::filesystem::path AsidePath(const std::filesystem::path& file, std::time_t when);

// Renames file, with the journal files SQLite keeps beside it, to an unused aside name.
// Returns that name, or an empty path with error set (then a fresh store must not be created there).
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string& error);

}  // namespace eng::prefs
