// The preference store's memory side: values, the set of pending changes, and when they reach the file.
#include "engine/prefs/pref_store.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/prefs/move_aside.h"
#include "engine/prefs/pref_file.h"

namespace eng {

namespace {
std::string Quoted(const std::filesystem::path& p) {
  std::string out = "'";  // built in place: g++ 12 warns falsely on "literal" + temporary
  out += p.string();
  out += '\'';
  return out;
}
// Says in plain words why the file can't be opened, when the folder or its rights are the reason.
std::string WhyNotUsable(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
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

}  // namespace

PrefStore& PrefStore::Instance() {
  static PrefStore store;
  return store;
}

PrefStore::PrefStore() : file_(std::make_unique<prefs::PrefFile>()) {}
PrefStore::~PrefStore() = default;

bool PrefStore::Open(const std::filesystem::path& file) {
  Close();
  // Absolute, so SQLite never reads a name like "file:..." or ":memory:" as a URI or in-memory database.
  std::error_code ec;
  const std::filesystem::path path = file.empty() ? file : std::filesystem::absolute(file, ec);
  if (file.empty() || ec) {
    Log::Error("prefs: no usable store path " + Quoted(file) + "; keeping preferences in memory");
    return false;
  }

  prefs::PrefMap loaded;
  // A folder standing where the store should be holds no store; moved aside (never deleted) like a damaged
  // file, so the game can save again.
  prefs::OpenResult result = std::filesystem::is_directory(path, ec)
                                 ? prefs::OpenResult{prefs::OpenStatus::kUnreadable, "a folder stands in its place"}
                                 : file_->Open(path, loaded);
  if (result.status == prefs::OpenStatus::kUnreadable) {
    std::string move_error;
    const std::filesystem::path aside = prefs::MoveAside(path, move_error);
    if (aside.empty()) {
      Log::Error("prefs: " + Quoted(path) + " is not a readable store (" + result.error +
                 ") and could not be moved aside: " + move_error + "; keeping preferences in memory");
      return false;
    }
    Log::Error("prefs: " + Quoted(path) + " is not a readable store (" + result.error + "); moved it to " +
               Quoted(aside) + " and started a fresh store");
    loaded.clear();
    result = file_->Open(path, loaded);
  }
  if (result.status != prefs::OpenStatus::kOk) {
    const std::string why = WhyNotUsable(path);
    Log::Error("prefs: could not use " + Quoted(path) + ": " + (why.empty() ? result.error : why) +
               "; keeping preferences in memory, they will not be saved");
    memory_only_ = true;
    return false;
  }

  // Writes made before Open were never on this file's disk: keep them over its values, still pending.
  // Deletes made before Open only applied to memory.
  prefs::KeySet still_pending;
  for (const std::string& key : dirty_) {
    if (auto it = values_.find(key); it != values_.end()) {
      loaded.insert_or_assign(key, std::move(it->second));
      still_pending.insert(key);
    }
  }
  values_ = std::move(loaded);
  dirty_ = std::move(still_pending);
  clear_pending_ = false;
  path_ = path;
  memory_only_ = false;
  last_flush_error_.clear();
  return true;
}

void PrefStore::Close() {
  if (!file_->IsOpen()) return;
  Flush();
  file_->Close();
}

template <class T>
T PrefStore::Get(std::string_view key, T def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const T* value = std::get_if<T>(&it->second);
  return value ? *value : def;
}

bool PrefStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
int32_t PrefStore::GetInt(std::string_view key, int32_t def) const { return Get(key, def); }
float PrefStore::GetFloat(std::string_view key, float def) const { return Get(key, def); }
std::string PrefStore::GetString(std::string_view key, std::string_view def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(def);
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : std::string(def);
}

prefs::PrefValue* PrefStore::Slot(std::string_view key) {
  MarkDirty(key);
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), prefs::PrefValue{}).first;
  return &it->second;
}

void PrefStore::MarkDirty(std::string_view key) {
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void PrefStore::SetInt(std::string_view key, int32_t v) { *Slot(key) = v; }
void PrefStore::SetFloat(std::string_view key, float v) { *Slot(key) = v; }
void PrefStore::SetString(std::string_view key, std::string_view v) {
  prefs::PrefValue* slot = Slot(key);
  // Reuse the old buffer when the key already holds a string.
  if (auto* s = std::get_if<std::string>(slot)) {
    s->assign(v);
  } else {
    *slot = std::string(v);
  }
}

void PrefStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;  // not in memory, so not on disk either
  values_.erase(it);
  MarkDirty(key);
}

void PrefStore::DeleteAll() {
  values_.clear();
  dirty_.clear();
  clear_pending_ = true;
}

namespace {
std::function<void()>& WrittenHook() {
  static std::function<void()> hook;
  return hook;
}
}  // namespace

bool PrefStore::Flush() {
  if (!clear_pending_ && dirty_.empty()) return true;
  const size_t count = dirty_.size() + (clear_pending_ ? 1 : 0);
  if (!file_->IsOpen()) {
    // Open already said why once; saying it again at every flush would only bury it.
    if (!memory_only_) {
      Log::Error("prefs: no store file is open; " + std::to_string(count) + " changes stay in memory only");
    }
    return false;
  }
  std::vector<prefs::PrefChange> changes;
  changes.reserve(dirty_.size());
  for (const std::string& key : dirty_) {
    auto it = values_.find(key);
    changes.push_back({key, it == values_.end() ? nullptr : &it->second});
  }
  std::string error;
  if (!file_->Write(clear_pending_, changes, error)) {
    // A full disk or a file-size limit fails every flush alike until space comes back: say it once.
    if (error != last_flush_error_) {
      Log::Error("prefs: could not write " + std::to_string(count) + " changes to " + Quoted(path_) + ": " + error +
                 "; they stay pending and are tried again at the next flush");
      last_flush_error_ = error;
    }
    return false;
  }
  if (!last_flush_error_.empty()) {
    Log::Info("prefs: " + Quoted(path_) + " is written again");
    last_flush_error_.clear();
  }
  dirty_.clear();
  clear_pending_ = false;
  if (WrittenHook()) WrittenHook()();
  return true;
}

void PrefStore::SetWrittenHook(std::function<void()> hook) { WrittenHook() = std::move(hook); }

}  // namespace eng
