// The desktop's store files: flock for one writer per folder, journals checked before an open.
#include "engine/platform/desktop/file_storage.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/prefs/move_aside.h"

namespace eng::desktop {

namespace {

namespace fs = std::filesystem;

std::string Quoted(const fs::path& p) {
  std::string out = "'";
  out += p.string();
  out += '\'';
  return out;
}

fs::path Beside(const fs::path& store, const char* suffix) { return fs::path(store.native() + suffix); }

bool Present(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Whether this process can open `p` for writing: access() alone says yes to root for any file,
// so the open itself is the test.
bool Writable(const fs::path& p) {
  const int fd = ::open(p.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

FileStorage::~FileStorage() {
  for (auto& [folder, lock] : locks_) ::close(lock.fd);
}

StoreLocation FileStorage::Locate(const fs::path& store) { return {store.string(), 0, true}; }

WriterClaim FileStorage::ClaimWriter(const fs::path& store, std::string* why) {
  const fs::path folder = store.parent_path();
  const std::string key = folder.lexically_normal().string();
  // Stores of this process on one folder share its lock: the rule is between copies of the game.
  if (auto it = locks_.find(key); it != locks_.end()) {
    ++it->second.users;
    return WriterClaim::kOwned;
  }
  const fs::path lock = folder / kLockName;
  const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (why) *why = "cannot open " + Quoted(lock) + ": " + std::strerror(errno);
    return WriterClaim::kUnavailable;
  }
  // Held on the open descriptor: closed by the kernel at any exit, so a crash never leaves it.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
      if (why) *why = "another copy of the game is using " + Quoted(folder);
      return WriterClaim::kHeldByAnother;
    }
    if (why) *why = "cannot lock " + Quoted(lock) + ": " + std::strerror(err);
    return WriterClaim::kUnavailable;
  }
  locks_[key] = {fd, 1};
  return WriterClaim::kOwned;
}

void FileStorage::ReleaseWriter(const fs::path& store) {
  auto it = locks_.find(store.parent_path().lexically_normal().string());
  if (it == locks_.end() || --it->second.users > 0) return;
  ::close(it->second.fd);
  locks_.erase(it);
}

bool FileStorage::Exists(const fs::path& store) { return Present(store); }

std::string FileStorage::MendJournals(const fs::path& store) {
  const fs::path wal = Beside(store, "-wal"), shm = Beside(store, "-shm");
  hadJournals_[store.string()] = Present(wal) || Present(shm);
  std::string said;
  for (const fs::path& journal : {wal, shm}) {
    if (!Present(journal) || Writable(journal)) continue;
    std::error_code ec;
    // Ours to fix when we own it: give ourselves write access back.
    fs::permissions(journal, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    if (!ec && Writable(journal)) {
      said += (said.empty() ? "" : "; ") + Quoted(journal) + " was read-only and is writable again";
      continue;
    }
    // The shared-memory index holds nothing of its own (it is rebuilt from the WAL), and the
    // writer lock says no other copy of the game has it open, so it can simply go.
    if (journal == shm && fs::remove(journal, ec) && !ec) {
      said += (said.empty() ? "" : "; ") + Quoted(journal) + " was read-only and was removed";
      continue;
    }
    said += (said.empty() ? "" : "; ") + Quoted(journal) + " is read-only and cannot be mended (" +
            (ec ? ec.message() : std::string("not ours")) + ")";
  }
  return said;
}

void FileStorage::DropNewJournals(const fs::path& store) {
  if (hadJournals_[store.string()]) return;
  std::error_code ec;
  const fs::path wal = Beside(store, "-wal"), shm = Beside(store, "-shm");
  if (Present(wal) && fs::is_regular_file(wal, ec) && fs::file_size(wal, ec) == 0 && !ec) fs::remove(wal, ec);
  if (Present(shm) && !Present(wal)) fs::remove(shm, ec);
}

fs::path FileStorage::MoveAside(const fs::path& store, std::string* error) {
  std::string e;
  fs::path aside = prefs::MoveAside(store, e);
  if (error) *error = e;
  return aside;
}

// Says in plain words why the file can't be opened, when the folder or its rights are the reason.
std::string FileStorage::WhyNotUsable(const fs::path& file) {
  std::error_code ec;
  const fs::path folder = file.parent_path();
  const fs::file_status status = fs::status(folder, ec);
  if (status.type() == fs::file_type::not_found) return "its folder " + Quoted(folder) + " does not exist";
  if (!ec && status.type() != fs::file_type::directory) return Quoted(folder) + " is not a folder";
  if (fs::exists(file, ec) ? access(file.c_str(), R_OK | W_OK) != 0 : access(folder.c_str(), W_OK | X_OK) != 0) {
    return std::string("no permission to ") + (fs::exists(file, ec) ? "read and write it" : "create it in its folder");
  }
  return {};
}

}  // namespace eng::desktop
