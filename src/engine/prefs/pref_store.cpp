// The preference store's memory side: values, the set of pending changes, and when they reach the file.
#include "engine/prefs/pref_store.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/ports/background.h"
#include "engine/ports/storage.h"
#include "engine/prefs/pref_file.h"

namespace eng {

namespace {
std::string Quoted(const std::filesystem::path& p) {
  std::string out = "'";  // built in place: g++ 12 warns falsely on "literal" + temporary
  out += p.string();
  out += '\'';
  return out;
}

// A background write does not wait for a lock either (a platform without threads runs it in a frame):
// the growing pause between tries is the wait. The last try at exit may wait a little.
constexpr int kBackgroundBusyMs = 0;
constexpr int kLastTryBusyMs = 500;
// Retries of a failing store: soon at first, then no more often than this.
constexpr double kFirstRetrySeconds = 0.25;
constexpr double kLongestRetrySeconds = 4;

// What a background write takes with it: copies, since the store goes on changing meanwhile.
struct Snapshot {
  bool clear = false;
  std::vector<std::pair<std::string, std::optional<prefs::PrefValue>>> changes;
  std::vector<std::pair<std::string, uint64_t>> marks;
  uint64_t clear_at = 0;
};

}  // namespace

PrefStore& PrefStore::Instance() {
  static PrefStore store;
  return store;
}

PrefStore::PrefStore() : file_(std::make_unique<prefs::PrefFile>()) {}
PrefStore::~PrefStore() { CancelRetry(); }

bool PrefStore::Open(const std::filesystem::path& file) {
  Close();
  // Absolute, so SQLite never reads a name like "file:..." or ":memory:" as a URI or in-memory database.
  std::error_code ec;
  const std::filesystem::path path = file.empty() ? file : std::filesystem::absolute(file, ec);
  if (file.empty() || ec) {
    Log::Error("prefs: no usable store path " + Quoted(file) + "; keeping preferences in memory");
    return false;
  }
  storage_ = Storage::Shared();
  work_ = BackgroundWork::Shared();
  Storage& storage = *storage_;

  // One copy of the game writes a data folder; another one is told and keeps its hands off.
  std::string why;
  switch (storage.ClaimWriter(path, &why)) {
    case WriterClaim::kOwned:
      claimed_ = true;
      break;
    case WriterClaim::kHeldByAnother:
      Log::Error("prefs: " + why + "; this copy neither reads nor writes " + Quoted(path));
      another_copy_ = true;
      memory_only_ = true;
      return false;
    case WriterClaim::kUnavailable:
      Log::Info("prefs: no writer lock for " + Quoted(path) + " (" + why + "); going on without one");
      break;
  }
  another_copy_ = false;
  if (std::string mended = storage.MendJournals(path); !mended.empty()) Log::Error("prefs: " + mended);

  prefs::PrefMap loaded;
  // A folder standing where the store should be holds no store; moved aside (never deleted) like a damaged
  // file, so the game can save again.
  prefs::OpenResult result = std::filesystem::is_directory(path, ec)
                                 ? prefs::OpenResult{prefs::OpenStatus::kUnreadable, "a folder stands in its place"}
                                 : file_->Open(storage.Locate(path), path, loaded);
  if (result.status == prefs::OpenStatus::kUnreadable) {
    std::string move_error;
    const std::filesystem::path aside = storage.MoveAside(path, &move_error);
    if (aside.empty()) {
      Log::Error("prefs: " + Quoted(path) + " is not a readable store (" + result.error +
                 ") and could not be moved aside: " + move_error + "; keeping preferences in memory");
      memory_only_ = true;
      return false;
    }
    Log::Error("prefs: " + Quoted(path) + " is not a readable store (" + result.error + "); moved it to " +
               Quoted(aside) + " and started a fresh store");
    loaded.clear();
    result = file_->Open(storage.Locate(path), path, loaded);
  }
  if (result.status == prefs::OpenStatus::kReadOnly) {
    // Progress shows; nothing this session does can be kept, and the player is told so once.
    Log::Error("prefs: " + Quoted(path) + " " + result.error +
               "; this session's changes will not be saved until its journal files are writable");
    for (auto& [key, value] : loaded) values_.try_emplace(key, std::move(value));
    memory_only_ = true;
    return false;
  }
  if (result.status != prefs::OpenStatus::kOk) {
    // Whatever made it unusable, it is left as it was found: no empty journals beside it.
    storage.DropNewJournals(path);
    const std::string reason = storage.WhyNotUsable(path);
    Log::Error("prefs: could not use " + Quoted(path) + ": " + (reason.empty() ? result.error : reason) +
               "; keeping preferences in memory, they will not be saved");
    memory_only_ = true;
    return false;
  }

  // Writes made before Open were never on this file's disk: keep them over its values, still pending.
  // Deletes made before Open only applied to memory.
  decltype(dirty_) still_pending;
  for (const auto& [key, mark] : dirty_) {
    if (auto it = values_.find(key); it != values_.end()) {
      loaded.insert_or_assign(key, std::move(it->second));
      still_pending.emplace(key, mark);
    }
  }
  values_ = std::move(loaded);
  dirty_ = std::move(still_pending);
  clear_pending_ = false;
  path_ = path;
  memory_only_ = false;
  failing_.clear();
  return true;
}

void PrefStore::Close() {
  if (file_->IsOpen()) {
    CancelRetry();
    if (!clear_pending_ && dirty_.empty()) {
      file_->Close();
    } else {
      // The last try: a background write still in flight sees its cancel once it holds the lock and
      // steps back, so this one, with the newest values, is the one that lands.
      file_->SetBusyTimeout(kLastTryBusyMs);
      WriteNow(true);
      file_->Close();
    }
  }
  if (claimed_ && storage_) storage_->ReleaseWriter(path_);
  claimed_ = false;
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
  const uint64_t mark = ++changes_;
  if (auto it = dirty_.find(key); it != dirty_.end())
    it->second = mark;
  else
    dirty_.emplace(key, mark);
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
  clear_at_ = ++changes_;
}

namespace {
std::function<void()>& WrittenHook() {
  static std::function<void()> hook;
  return hook;
}
}  // namespace

bool PrefStore::Flush() {
  if (!clear_pending_ && dirty_.empty()) return true;
  if (!file_->IsOpen()) {
    // Open already said why once; saying it again at every flush would only bury it.
    if (!memory_only_) {
      Log::Error("prefs: no store file is open; " + std::to_string(pendingChanges()) + " changes stay in memory only");
    }
    return false;
  }
  // A background write on its way steps back (it checks once it holds the lock): this one, with
  // the newest values, tries at once instead.
  CancelRetry();
  return WriteNow(false);
}

void PrefStore::SetWrittenHook(std::function<void()> hook) { WrittenHook() = std::move(hook); }

bool PrefStore::WriteNow(bool last) {
  std::vector<prefs::PrefChange> changes;
  changes.reserve(dirty_.size());
  for (const auto& [key, mark] : dirty_) {
    auto it = values_.find(key);
    changes.push_back({key, it == values_.end() ? nullptr : &it->second});
  }
  std::string error;
  if (!file_->Write(clear_pending_, changes, error)) {
    Failed(error);
    if (!last) Retry();
    return false;
  }
  dirty_.clear();
  clear_pending_ = false;
  Recovered();
  if (WrittenHook()) WrittenHook()();
  return true;
}

void PrefStore::Failed(const std::string& error) {
  // Locked or failing, it is one outage until a write works again: one line for it.
  if (!failing_.empty()) return;
  failing_ = error;
  Log::Error("prefs: could not write " + std::to_string(pendingChanges()) + " changes to " + Quoted(path_) + ": " +
             error + "; they stay pending and are written as soon as the store takes them");
}

void PrefStore::Recovered() {
  retry_delay_ = 0;
  if (failing_.empty()) return;
  Log::Info("prefs: " + Quoted(path_) + " is written again");
  failing_.clear();
}

void PrefStore::CancelRetry() {
  if (retry_ && work_) work_->Cancel(retry_);
  retry_ = 0;
}

// A background write of what is pending now, on its own connection, after a pause that grows while
// the store keeps failing. When it lands, the changes it carried are done unless changed since.
void PrefStore::Retry() {
  if (retry_ || !work_ || !storage_) return;
  auto snap = std::make_shared<Snapshot>();
  snap->clear = clear_pending_;
  snap->clear_at = clear_at_;
  for (const auto& [key, mark] : dirty_) {
    auto it = values_.find(key);
    snap->changes.emplace_back(key, it == values_.end() ? std::nullopt : std::optional(it->second));
    snap->marks.emplace_back(key, mark);
  }
  retry_delay_ = retry_delay_ == 0 ? kFirstRetrySeconds : std::min(retry_delay_ * 2, kLongestRetrySeconds);
  auto result = std::make_shared<std::pair<bool, std::string>>(false, "");
  retry_ = work_->StartAfter(
      retry_delay_,
      [snap, result, where = storage_->Locate(path_)](const CancelFlag& cancel) {
        prefs::PrefFile writer;
        prefs::OpenResult opened = writer.OpenForWrite(where, kBackgroundBusyMs);
        if (opened.status != prefs::OpenStatus::kOk) {
          result->second = opened.error;
          return;
        }
        std::vector<prefs::PrefChange> changes;
        for (const auto& [key, value] : snap->changes) changes.push_back({key, value ? &*value : nullptr});
        result->first = writer.Write(snap->clear, changes, result->second, nullptr, &cancel);
      },
      [this, snap, result] {
        retry_ = 0;
        if (!result->first) {
          Failed(result->second);
          Retry();
          return;
        }
        for (const auto& [key, mark] : snap->marks)
          if (auto it = dirty_.find(key); it != dirty_.end() && it->second == mark) dirty_.erase(it);
        if (snap->clear && clear_at_ == snap->clear_at) clear_pending_ = false;
        Recovered();
        if (WrittenHook()) WrittenHook()();
        // Written while the background one was out: those go now, at once, as any flush would.
        if (!dirty_.empty() || clear_pending_) WriteNow(false);
      });
}

}  // namespace eng
