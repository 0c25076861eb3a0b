// Reading data-folder files without trusting them, and moving the damaged ones out of the way.
#include "engine/data_file.h"

#include <fstream>
#include <system_error>

#include "engine/log.h"
#include "engine/prefs/move_aside.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

std::string Named(std::string_view what, const fs::path& file) {
  std::string out(what);
  out += " '" + file.string() + "'";
  return out;
}

const char* WhyNotRegular(fs::file_type type) {
  return type == fs::file_type::directory ? "a folder stands in its place" : "not a regular file";
}

}  // namespace

std::string SetAsideDataFile(const fs::path& file, std::string_view what, std::string_view why) {
  std::string error;
  const fs::path aside = prefs::MoveAside(file, error);
  std::string line = Named(what, file) + " is damaged (";
  line += why;
  if (aside.empty()) return line + ") and could not be moved aside: " + error + "; using defaults";
  return line + "); moved it to '" + aside.string() + "' and using defaults";
}

DataFileRead ReadDataFile(const fs::path& file, size_t max_bytes, std::string_view what) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(file, ec);
  if (status.type() == fs::file_type::not_found) return {};
  if (ec) return {std::nullopt, Named(what, file) + " cannot be read: " + ec.message() + "; using defaults"};
  if (status.type() != fs::file_type::regular) return {std::nullopt, SetAsideDataFile(file, what, WhyNotRegular(status.type()))};
  const uintmax_t size = fs::file_size(file, ec);
  if (ec) return {std::nullopt, Named(what, file) + " cannot be read: " + ec.message() + "; using defaults"};
  if (size > max_bytes)
    return {std::nullopt, SetAsideDataFile(file, what, "larger than " + std::to_string(max_bytes) + " bytes")};
  std::ifstream in(file, std::ios::binary);
  // No rights, say: the file may be fine, so it stays where it is.
  if (!in.is_open()) return {std::nullopt, Named(what, file) + " cannot be opened; using defaults"};
  std::string bytes(static_cast<size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return {std::move(bytes), {}};
}

std::string ClearDataFilePath(const fs::path& file, std::string_view what) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(file, ec);
  if (status.type() == fs::file_type::not_found || status.type() == fs::file_type::regular) return {};
  return SetAsideDataFile(file, what, WhyNotRegular(status.type()));
}

std::optional<std::string> ReadDataFileLogged(const fs::path& file, size_t max_bytes, std::string_view what) {
  DataFileRead read = ReadDataFile(file, max_bytes, what);
  if (!read.note.empty()) Log::Error(read.note);
  return std::move(read.bytes);
}

void SetAsideDataFileLogged(const fs::path& file, std::string_view what, std::string_view why) {
  Log::Error(SetAsideDataFile(file, what, why));
}

void ClearDataFilePathLogged(const fs::path& file, std::string_view what) {
  if (std::string line = ClearDataFilePath(file, what); !line.empty()) Log::Error(line);
}

}  // namespace eng
