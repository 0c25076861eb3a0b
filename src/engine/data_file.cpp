// Reading data-folder files without trusting them, and moving the damaged ones out of the way: the
// calls the game makes (through the storage port) and the port's plain-file default.
#include "engine/data_file.h"

#include <atomic>
#include <fstream>
#include <system_error>

#include "engine/log.h"
#include "engine/prefs/move_aside.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// Reads, writes and clears data files in two layers. The functions in plain_files work on the disk
// and report through return values and notes, without logging; the free functions after them
// forward to the installed storage port, and the Logged ones pass its notes to the log. Something
// damaged or of the wrong type is moved aside, so the caller goes on with defaults, while a file
// that merely can't be read stays put. Writing first clears the path, then replaces or appends.
std::string Named(std::string_view what, const fs::path& file) {
  std::string out(what);
  out += " '" + file.string() + "'";
  return out;
}

// The callers don't follow links, so a symbolic link ends up as "not a regular file".
const char* WhyNotRegular(fs::file_type type) {
  return type == fs::file_type::directory ? "a folder stands in its place" : "not a regular file";
}

void LogAll(const std::vector<std::string>& notes) {
  for (const auto& n : notes)
    if (!n.empty()) Log::Error(n);
}

}  // namespace

namespace plain_files {

// Returns the line to report whether or not the move worked; an empty path from MoveAside means it
// failed, and `error` then holds the reason.
std::string SetAside(const fs::path& file, std::string_view what, std::string_view why) {
  std::string error;
  const fs::path aside = prefs::MoveAside(file, error);
  std::string line = Named(what, file) + " is damaged (";
  line += why;
  if (aside.empty()) return line + ") and could not be moved aside: " + error + "; using defaults";
  return line + "); moved it to '" + aside.string() + "' and using defaults";
}

// A missing file gives neither bytes nor a note, which is how callers tell a first run from a
// failure.
DataFileRead Read(const fs::path& file, size_t max_bytes, std::string_view what) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(file, ec);
  // Tested before `ec`, since a missing file may set the error code as well.
  if (status.type() == fs::file_type::not_found) return {};
  if (ec) return {std::nullopt, Named(what, file) + " cannot be read: " + ec.message() + "; using defaults"};
  if (status.type() != fs::file_type::regular) return {std::nullopt, SetAside(file, what, WhyNotRegular(status.type()))};
  const uintmax_t size = fs::file_size(file, ec);
  if (ec) return {std::nullopt, Named(what, file) + " cannot be read: " + ec.message() + "; using defaults"};
  // Checked before the buffer is allocated, so an oversized file costs no memory. A file of
  // exactly max_bytes is accepted.
  if (size > max_bytes) return {std::nullopt, SetAside(file, what, "larger than " + std::to_string(max_bytes) + " bytes")};
  std::ifstream in(file, std::ios::binary);
  // No rights, say: the file may be fine, so it stays where it is.
  if (!in.is_open()) return {std::nullopt, Named(what, file) + " cannot be opened; using defaults"};
  std::string bytes(static_cast<size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Keeps only what was really read, in case the file shrank after its size was taken.
  bytes.resize(static_cast<size_t>(in.gcount()));
  return {std::move(bytes), {}};
}

std::optional<std::string> ReadTail(const fs::path& file, size_t bytes) {
  const auto size = Size(file);
  if (!size) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) return std::nullopt;
  // The comparison keeps the unsigned subtraction from wrapping. With 1000 bytes on disk and 300
  // asked for, reading starts at 700; with 200 on disk it starts at 0. The result may begin in the
  // middle of a line.
  const unsigned long long from = *size > bytes ? *size - bytes : 0;
  in.seekg(static_cast<std::streamoff>(from));
  std::string out(static_cast<size_t>(*size - from), '\0');
  in.read(out.data(), static_cast<std::streamsize>(out.size()));
  out.resize(static_cast<size_t>(in.gcount()));
  return out;
}

// Nothing for a missing file, a folder or a link, so ReadTail refuses those too.
std::optional<unsigned long long> Size(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(file, ec))) return std::nullopt;
  const uintmax_t size = fs::file_size(file, ec);
  if (ec) return std::nullopt;
  return static_cast<unsigned long long>(size);
}

// A regular file counts as clear and is left alone, whatever it holds.
std::string ClearPath(const fs::path& file, std::string_view what) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(file, ec);
  if (status.type() == fs::file_type::not_found || status.type() == fs::file_type::regular) return {};
  return SetAside(file, what, WhyNotRegular(status.type()));
}

// Returns an empty string on success, else the error. `notes` may be null: things are still moved
// aside, but the lines about it are dropped.
std::string Write(const fs::path& file, std::string_view bytes, bool append, std::string_view what,
                  std::vector<std::string>* notes) {
  // Gives each replacement in this process its own part file (".part0", ".part1"), so two writes
  // of one target don't share it.
  static std::atomic<unsigned long long> serial{0};
  auto note = [&](std::string line) {
    if (notes && !line.empty()) notes->push_back(std::move(line));
  };
  std::error_code ec;
  // A file where the folder should be, or a folder where the file should be, is set aside.
  const fs::path folder = file.parent_path();
  if (!folder.empty()) {
    // The first test sees a link itself, the second follows it: a link to a folder is kept, while
    // a dangling link or a plain file is set aside.
    if (fs::exists(fs::symlink_status(folder, ec)) && !fs::is_directory(folder, ec))
      note(SetAside(folder, std::string(what) + ": folder", "not a folder"));
    // An error here isn't checked; it shows up when the file below fails to open.
    fs::create_directories(folder, ec);
  }
  note(ClearPath(file, what));
  // Appending works in place, so a failure can leave part of the bytes in the file.
  if (append) {
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return "cannot write " + file.string();
    return {};
  }
  // Written beside the target, then renamed over it.
  const fs::path part = file.string() + ".part" + std::to_string(serial++);
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream in a failed state, so this one test covers them and
    // the flush.
    if (!out.flush()) {
      // Windows won't delete an open file, so it is closed first.
      out.close();
      fs::remove(part, ec);
      return "cannot write " + part.string();
    }
  }
  // The stream's scope has ended, so the part file is closed by now. Until this succeeds the old
  // contents stay untouched.
  fs::rename(part, file, ec);
  if (ec) {
    // Built before the cleanup, because fs::remove overwrites `ec`.
    const std::string why = "cannot replace " + file.string() + ": " + ec.message();
    fs::remove(part, ec);
    return why;
  }
  return {};
}

// True means the file is gone, including when it never existed. Folders are refused explicitly,
// since fs::remove would delete an empty one.
bool Remove(const fs::path& file) {
  std::error_code ec;
  const auto status = fs::symlink_status(file, ec);
  if (status.type() == fs::file_type::not_found) return true;
  if (status.type() == fs::file_type::directory) return false;
  return fs::remove(file, ec) && !ec;
}

std::string Rename(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  return ec ? "cannot rename " + from.string() + ": " + ec.message() : std::string();
}

}  // namespace plain_files

DataFileRead ReadDataFile(const fs::path& file, size_t max_bytes, std::string_view what) {
  return Storage::Get().ReadFile(file, max_bytes, what);
}

std::string SetAsideDataFile(const fs::path& file, std::string_view what, std::string_view why) {
  return Storage::Get().SetFileAside(file, what, why);
}

std::string ClearDataFilePath(const fs::path& file, std::string_view what) {
  return Storage::Get().ClearFilePath(file, what);
}

// A missing file comes back empty without a log line.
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

// Notes are logged even when the write failed; the error itself is only returned, so reporting it
// is up to the caller.
std::string ReplaceDataFileLogged(const fs::path& file, std::string_view bytes, std::string_view what) {
  std::vector<std::string> notes;
  std::string error = Storage::Get().ReplaceFile(file, bytes, what, &notes);
  LogAll(notes);
  return error;
}

std::string AppendDataFileLogged(const fs::path& file, std::string_view bytes, std::string_view what) {
  std::vector<std::string> notes;
  std::string error = Storage::Get().AppendFile(file, bytes, what, &notes);
  LogAll(notes);
  return error;
}

}  // namespace eng
