// WebStorage: plain files (no journals to mend or drop), and the lock the page holds or not. The
// store and the services' small files are files of /data, which the page keeps in IndexedDB: a
// written flush copies it there at once, a small file's change within a second.
#include "engine/platform/web/web_storage.h"

#include <emscripten.h>

#include <system_error>

#include "engine/prefs/move_aside.h"

namespace eng::web {

namespace {

namespace fs = std::filesystem;

// The page copies /data to IndexedDB a second after the first change (analytics lines come in
// runs), and at once when the tab is hidden.
void SyncSoon() { EM_ASM({ if (Module.tetherSyncSoon) Module.tetherSyncSoon(); }); }

class WebStorage : public Storage {
 public:
  StoreLocation Locate(const fs::path& store) override { return {store.string(), 0, false}; }
  WriterClaim ClaimWriter(const fs::path&, std::string* why) override {
    // -1: the browser has no Web Locks, so nothing can tell two tabs apart.
    const int held = EM_ASM_INT({ return Module.tetherWriter === undefined ? -1 : (Module.tetherWriter ? 1 : 0); });
    if (held == 1) return WriterClaim::kOwned;
    if (held == 0) {
      if (why) *why = "another tab of the game has the store";
      return WriterClaim::kHeldByAnother;
    }
    if (why) *why = "this browser cannot lock the store between tabs";
    return WriterClaim::kUnavailable;
  }
  void ReleaseWriter(const fs::path&) override {}  // the page's lock goes with the page
  bool Exists(const fs::path& store) override {
    std::error_code ec;
    return fs::exists(store, ec);
  }
  std::string MendJournals(const fs::path&) override { return {}; }
  void DropNewJournals(const fs::path&) override {}
  fs::path MoveAside(const fs::path& store, std::string* error) override {
    std::string e;
    fs::path aside = prefs::MoveAside(store, e);
    if (error) *error = e;
    return aside;
  }
  // The page mounts IndexedDB at /data before main.
  fs::path DataFolder(const std::optional<fs::path>& override_dir) override {
    return override_dir && !override_dir->empty() ? *override_dir : fs::path("/data");
  }
  // The small files are plain files of /data, as the port's default has them; each change is synced.
  DataFileRead ReadFile(const fs::path& file, size_t maxBytes, std::string_view what) override {
    DataFileRead read = Storage::ReadFile(file, maxBytes, what);
    if (!read.note.empty()) SyncSoon();  // something was set aside
    return read;
  }
  std::string ReplaceFile(const fs::path& file, std::string_view bytes, std::string_view what,
                          std::vector<std::string>* notes) override {
    std::string error = Storage::ReplaceFile(file, bytes, what, notes);
    SyncSoon();
    return error;
  }
  std::string AppendFile(const fs::path& file, std::string_view bytes, std::string_view what,
                         std::vector<std::string>* notes) override {
    std::string error = Storage::AppendFile(file, bytes, what, notes);
    SyncSoon();
    return error;
  }
  bool RemoveFile(const fs::path& file) override {
    const bool gone = Storage::RemoveFile(file);
    SyncSoon();
    return gone;
  }
  std::string RenameFile(const fs::path& from, const fs::path& to) override {
    std::string error = Storage::RenameFile(from, to);
    SyncSoon();
    return error;
  }
  std::string SetFileAside(const fs::path& file, std::string_view what, std::string_view why) override {
    std::string line = Storage::SetFileAside(file, what, why);
    SyncSoon();
    return line;
  }
  std::string ClearFilePath(const fs::path& file, std::string_view what) override {
    std::string line = Storage::ClearFilePath(file, what);
    if (!line.empty()) SyncSoon();
    return line;
  }
  std::string WhyNotUsable(const fs::path& store) override {
    std::error_code ec;
    return fs::is_directory(store.parent_path(), ec) ? std::string() : "the browser's storage is not there";
  }
};

}  // namespace

std::shared_ptr<Storage> MakeWebStorage() { return std::make_shared<WebStorage>(); }

}  // namespace eng::web
