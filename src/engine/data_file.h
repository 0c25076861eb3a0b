// Files the game keeps in its data folder (reminders, caches, reports): read defensively, and set
// aside rather than trusted or deleted when they turn out damaged, so one bad file never stops a launch.
// They go through the storage port (engine/ports/storage.h), which keeps them where the platform
// keeps the store. Each function returns the line to log (empty when there is nothing to say), so
// background jobs can hand it to the main thread; the *Logged forms log it at once (main thread).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ports/storage.h"

namespace eng {

// The file's bytes. Anything that is not a readable regular file of at most max_bytes (a folder in its
// place, a huge file) is set aside under the name `what`; a missing file is simply none.
DataFileRead ReadDataFile(const std::filesystem::path& file, size_t max_bytes, std::string_view what);

// Renames a damaged file (or a folder in its place) to "<file>.corrupt-<UTC time>"; the caller goes on
// with defaults. The line names `what`, `why` and where it went (or why it could not be moved).
std::string SetAsideDataFile(const std::filesystem::path& file, std::string_view what, std::string_view why);

// When something other than a regular file stands at `file` (a folder, a socket), sets it aside so a writer
// can replace it. Empty when the path was already free or a regular file.
std::string ClearDataFilePath(const std::filesystem::path& file, std::string_view what);

// The same, logging the line on the calling (main) thread.
std::optional<std::string> ReadDataFileLogged(const std::filesystem::path& file, size_t max_bytes,
                                              std::string_view what);
void SetAsideDataFileLogged(const std::filesystem::path& file, std::string_view what, std::string_view why);
void ClearDataFilePathLogged(const std::filesystem::path& file, std::string_view what);

// Replaces the file whole or appends to it, logging what was set aside on the way; empty when
// written, else why not (not logged: the caller says it once).
std::string ReplaceDataFileLogged(const std::filesystem::path& file, std::string_view bytes, std::string_view what);
std::string AppendDataFileLogged(const std::filesystem::path& file, std::string_view bytes, std::string_view what);

// The port's default: plain files through std::filesystem, which the desktop and the browser keep.
namespace plain_files {
DataFileRead Read(const std::filesystem::path& file, size_t max_bytes, std::string_view what);
std::optional<std::string> ReadTail(const std::filesystem::path& file, size_t bytes);
std::optional<unsigned long long> Size(const std::filesystem::path& file);
std::string Write(const std::filesystem::path& file, std::string_view bytes, bool append, std::string_view what,
                  std::vector<std::string>* notes);
bool Remove(const std::filesystem::path& file);
std::string Rename(const std::filesystem::path& from, const std::filesystem::path& to);
std::string SetAside(const std::filesystem::path& file, std::string_view what, std::string_view why);
std::string ClearPath(const std::filesystem::path& file, std::string_view what);
}  // namespace plain_files

}  // namespace eng
