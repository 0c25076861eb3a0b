// The installed storage port, and the in-memory one that serves until a platform installs its own.
#include "engine/ports/storage.h"

#include "engine/prefs/pref_store.h"

#include <sqlite3.h>

#include <atomic>
#include <ctime>
#include <mutex>

#include "engine/data_file.h"
#include "engine/prefs/move_aside.h"

namespace eng {

namespace {
// Keeps the installed storage port in a static slot and supplies two ways of storing: Storage
// passes its small-file calls to plain_files, while MemoryStorage overrides them with a map of
// names to bytes. MemoryStorage also keeps databases as named SQLite memdb stores, which Find
// creates on demand and Locate hands out for SQLite to open. The small-file map is guarded by a
// mutex; the database and claim maps are not, so calls that use them belong on the main thread.
std::shared_ptr<Storage>& Slot() {
  static std::shared_ptr<Storage> storage = std::make_shared<MemoryStorage>();
  return storage;
}
// Counts the MemoryStorage objects made in this process. Each takes the next number for its
// database names and default folder, so two of them never share pages.
std::atomic<int> disks{0};
}  // namespace

Storage& Storage::Get() { return *Slot(); }
std::shared_ptr<Storage> Storage::Shared() { return Slot(); }

std::filesystem::path DataDirectory(const std::optional<std::filesystem::path>& override_dir) {
  return Storage::Get().DataFolder(override_dir);
}

std::shared_ptr<Storage> Storage::Install(std::shared_ptr<Storage> storage) {
  auto old = std::move(Slot());
  Slot() = storage ? std::move(storage) : std::make_shared<MemoryStorage>();
  return old;
}

DataFileRead Storage::ReadFile(const std::filesystem::path& file, size_t maxBytes, std::string_view what) {
  return plain_files::Read(file, maxBytes, what);
}
std::optional<std::string> Storage::ReadFileTail(const std::filesystem::path& file, size_t bytes) {
  return plain_files::ReadTail(file, bytes);
}
std::optional<unsigned long long> Storage::FileSize(const std::filesystem::path& file) { return plain_files::Size(file); }
std::string Storage::ReplaceFile(const std::filesystem::path& file, std::string_view bytes, std::string_view what,
                                 std::vector<std::string>* notes) {
  return plain_files::Write(file, bytes, false, what, notes);
}
std::string Storage::AppendFile(const std::filesystem::path& file, std::string_view bytes, std::string_view what,
                                std::vector<std::string>* notes) {
  return plain_files::Write(file, bytes, true, what, notes);
}
bool Storage::RemoveFile(const std::filesystem::path& file) { return plain_files::Remove(file); }
std::string Storage::RenameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  return plain_files::Rename(from, to);
}
std::string Storage::SetFileAside(const std::filesystem::path& file, std::string_view what, std::string_view why) {
  return plain_files::SetAside(file, what, why);
}
std::string Storage::ClearFilePath(const std::filesystem::path& file, std::string_view what) {
  return plain_files::ClearPath(file, what);
}

// The small files of a MemoryStorage; a lock, as the picture cache reads them in background work.
struct MemoryStorage::Files {
  mutable std::mutex lock;
  std::map<std::string, std::string> bytes;
};

namespace {
// Normalizes by text alone, so "/d/./a" and "/d/x/../a" both become "/d/a" without a file system
// being asked.
std::string Key(const std::filesystem::path& file) { return file.lexically_normal().string(); }
}  // namespace

DataFileRead MemoryStorage::ReadFile(const std::filesystem::path& file, size_t maxBytes, std::string_view what) {
  {
    std::lock_guard hold(files_->lock);
    auto it = files_->bytes.find(Key(file));
    if (it == files_->bytes.end()) return {};
    // A file of exactly `maxBytes` is still returned. A missing one gives neither bytes nor a
    // note, so it is not reported as damage.
    if (it->second.size() <= maxBytes) return {it->second, {}};
  }
  // Runs after the block above has released the lock: SetFileAside takes the same mutex, which is
  // not recursive, so calling it with the lock held would deadlock.
  return {std::nullopt, SetFileAside(file, what, "larger than " + std::to_string(maxBytes) + " bytes")};
}

std::optional<std::string> MemoryStorage::ReadFileTail(const std::filesystem::path& file, size_t bytes) {
  std::lock_guard hold(files_->lock);
  auto it = files_->bytes.find(Key(file));
  if (it == files_->bytes.end()) return std::nullopt;
  const std::string& all = it->second;
  // With 10 bytes stored and 4 asked for, the copy starts at offset 6.
  return all.size() > bytes ? all.substr(all.size() - bytes) : all;
}

std::optional<unsigned long long> MemoryStorage::FileSize(const std::filesystem::path& file) {
  std::lock_guard hold(files_->lock);
  auto it = files_->bytes.find(Key(file));
  if (it == files_->bytes.end()) return std::nullopt;
  return it->second.size();
}

std::string MemoryStorage::ReplaceFile(const std::filesystem::path& file, std::string_view bytes, std::string_view,
                                       std::vector<std::string>*) {
  std::lock_guard hold(files_->lock);
  files_->bytes[Key(file)] = std::string(bytes);
  return {};
}

std::string MemoryStorage::AppendFile(const std::filesystem::path& file, std::string_view bytes, std::string_view,
                                      std::vector<std::string>*) {
  std::lock_guard hold(files_->lock);
  // The subscript creates an empty entry for a missing file, so the first append also makes it.
  files_->bytes[Key(file)] += bytes;
  return {};
}

bool MemoryStorage::RemoveFile(const std::filesystem::path& file) {
  std::lock_guard hold(files_->lock);
  files_->bytes.erase(Key(file));
  return true;
}

std::string MemoryStorage::RenameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::lock_guard hold(files_->lock);
  auto it = files_->bytes.find(Key(from));
  if (it == files_->bytes.end()) return "cannot rename " + from.string() + ": there is no such file";
  // The bytes are taken out and the old entry erased before the new one is written. That order
  // lets a rename onto the same name keep its content, and an existing target is overwritten.
  std::string bytes = std::move(it->second);
  files_->bytes.erase(it);
  files_->bytes[Key(to)] = std::move(bytes);
  return {};
}

std::string MemoryStorage::SetFileAside(const std::filesystem::path& file, std::string_view what, std::string_view why) {
  std::string line = std::string(what) + " '" + file.string() + "' is damaged (";
  line += why;
  std::lock_guard hold(files_->lock);
  auto it = files_->bytes.find(Key(file));
  if (it == files_->bytes.end()) return line + ") and could not be moved aside: there is no such file; using defaults";
  // The same names as on a disk: "<file>.corrupt-<UTC time>", then "-2", "-3" within one second.
  const std::string base = prefs::AsidePath(file.lexically_normal(), std::time(nullptr)).string();
  std::string aside = base;
  // If the base name is taken, the loop tries base-2, then base-3, until one is free. The lock is
  // held from the lookup to the insert, so another thread cannot take the name in between.
  for (int n = 2; files_->bytes.count(aside); ++n) aside = base + "-" + std::to_string(n);
  std::string bytes = std::move(it->second);
  files_->bytes.erase(it);
  files_->bytes[aside] = std::move(bytes);
  return line + "); moved it to '" + aside + "' and using defaults";
}

std::vector<std::string> MemoryStorage::FileNames() const {
  std::lock_guard hold(files_->lock);
  std::vector<std::string> out;
  for (const auto& [name, bytes] : files_->bytes) out.push_back(name);
  return out;
}

// A shared memdb lives while one connection holds it: `keeper` is that connection.
struct MemoryStorage::Db {
  std::string name;
  sqlite3* keeper = nullptr;
  ~Db() {
    if (keeper) sqlite3_close_v2(keeper);
  }
};

MemoryStorage::MemoryStorage() : files_(std::make_unique<Files>()), disk_(++disks) {}
MemoryStorage::~MemoryStorage() = default;

// Returns the store's database, opening its keeper connection on first use. The first store of
// disk 1 is named "file:/tether-1-1?vfs=memdb"; the leading slash makes SQLite share the pages
// between connections that open the same name. The entry is held by pointer, so the reference
// stays valid while other stores are added to the map.
MemoryStorage::Db& MemoryStorage::Find(const std::filesystem::path& store) {
  auto& slot = dbs_[store.lexically_normal().string()];
  if (!slot) {
    slot = std::make_unique<Db>();
    // Names made of digits only: nothing in a path can break the URI.
    slot->name = "file:/tether-" + std::to_string(disk_) + "-" + std::to_string(++serial_) + "?vfs=memdb";
    sqlite3_open_v2(slot->name.c_str(), &slot->keeper, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI,
                    nullptr);
  }
  return *slot;
}

StoreLocation MemoryStorage::Locate(const std::filesystem::path& store) {
  // The URI flag is needed for SQLite to read the "file:" name and its vfs parameter; WAL is off
  // because no journal file can sit beside these pages.
  return {Find(store).name, SQLITE_OPEN_URI, false};
}

WriterClaim MemoryStorage::ClaimWriter(const std::filesystem::path& store, std::string* why) {
  // The key is the parent folder, so claiming "/d/a.db" also blocks "/d/b.db". A folder seen for
  // the first time gets a false entry from the subscript and can be claimed.
  bool& held = claimed_[store.parent_path().lexically_normal().string()];
  if (held) {
    if (why) *why = "another copy of the game holds its data folder";
    return WriterClaim::kHeldByAnother;
  }
  held = true;
  return WriterClaim::kOwned;
}

void MemoryStorage::ReleaseWriter(const std::filesystem::path& store) {
  claimed_.erase(store.parent_path().lexically_normal().string());
}

std::filesystem::path MemoryStorage::DataFolder(const std::optional<std::filesystem::path>& override_dir) {
  // An empty override path counts as no override.
  if (override_dir && !override_dir->empty()) return *override_dir;
  return "/tether-memory-" + std::to_string(disk_);
}

// Goes through Bytes, which looks the store up without Find, so asking does not create one.
bool MemoryStorage::Exists(const std::filesystem::path& store) { return !Bytes(store).empty(); }

std::string MemoryStorage::Bytes(const std::filesystem::path& store) {
  auto it = dbs_.find(store.lexically_normal().string());
  if (it == dbs_.end() || !it->second->keeper) return {};
  sqlite3_int64 size = 0;
  unsigned char* data = sqlite3_serialize(it->second->keeper, "main", &size, 0);
  // When SQLite returns null the length is forced to 0, so the null pointer is not read. The
  // buffer is SQLite's own allocation and must go back through sqlite3_free.
  std::string bytes(reinterpret_cast<const char*>(data), data ? static_cast<size_t>(size) : 0);
  sqlite3_free(data);
  return bytes;
}

void MemoryStorage::Put(const std::filesystem::path& store, const std::string& bytes) {
  Db& db = Find(store);
  // Written through the file under the keeper, so the shared pages change for every connection
  // (sqlite3_deserialize would give the keeper a private copy instead).
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db.keeper, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
      !file->pMethods)
    return;
  // Cutting to zero first keeps the tail of a longer old database from surviving behind shorter
  // new bytes. Empty `bytes` leave the store with no pages.
  file->pMethods->xTruncate(file, 0);
  if (!bytes.empty()) file->pMethods->xWrite(file, bytes.data(), static_cast<int>(bytes.size()), 0);
}

std::filesystem::path MemoryStorage::MoveAside(const std::filesystem::path& store, std::string* error) {
  const std::string key = store.lexically_normal().string();
  auto it = dbs_.find(key);
  if (it == dbs_.end()) {
    if (error) *error = "there is no such store";
    return {};
  }
  // The damaged pages go under the new name; the store's name starts empty.
  const std::filesystem::path aside = key + ".corrupt-" + std::to_string(++serial_);
  // The Db is moved out before the erase, because destroying it would close the keeper and could
  // free the pages. It keeps its SQLite name, while the next Find for the old path takes a new
  // serial. For example, a store opened as "tether-1-1" goes to ".corrupt-2", and its replacement
  // opens as "tether-1-3".
  auto moved = std::move(it->second);
  dbs_.erase(it);
  dbs_[aside.string()] = std::move(moved);
  return aside;
}

}  // namespace eng
