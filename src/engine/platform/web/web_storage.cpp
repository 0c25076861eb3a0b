// WebStorage: plain files (no journals to mend or drop), and the lock the page holds or not.
#include "engine/platform/web/web_storage.h"

#include <emscripten.h>

#include <system_error>

#include "engine/prefs/move_aside.h"

namespace eng::web {

namespace {

namespace fs = std::filesystem;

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
  std::string WhyNotUsable(const fs::path& store) override {
    std::error_code ec;
    return fs::is_directory(store.parent_path(), ec) ? std::string() : "the browser's storage is not there";
  }
};

}  // namespace

std::shared_ptr<Storage> MakeWebStorage() { return std::make_shared<WebStorage>(); }

}  // namespace eng::web
