// The preference store's open path: any bytes as the file (and as its WAL) either open as a store that then
// takes a write, or are moved aside for a fresh one. Nothing crashes, and a fresh store always works.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "engine/platform/desktop/file_storage.h"
#include "engine/prefs/pref_store.h"

namespace {
namespace fs = std::filesystem;

const fs::path& Folder() {
  static const fs::path dir = [] {
    // scripts/fuzz.sh points this at a tmpfs: every open syncs, and a disk would make that the whole cost.
    const char* where = std::getenv("TETHER_FUZZ_TMP");
    const fs::path root = where && *where ? fs::path(where) : fs::temp_directory_path();
    std::string pattern = (root / "tether-fuzz-store-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    eng::Log::SetSink([](eng::LogLevel, std::string_view) {});
    eng::Storage::Install(std::make_shared<eng::desktop::FileStorage>());  // the bytes are a real file
    return fs::path(pattern);
  }();
  return dir;
}

void Write(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path dir = Folder();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
  const fs::path file = dir / "prefs.sqlite";
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The first byte chooses whether the rest is the store alone or split into the store and its WAL.
  if (!bytes.empty() && (bytes[0] & 1)) {
    const size_t half = (bytes.size() - 1) / 2;
    Write(file, bytes.substr(1, half));
    Write(fs::path(file.native() + "-wal"), bytes.substr(1 + half));
  } else {
    Write(file, bytes.empty() ? bytes : bytes.substr(1));
  }
  eng::PrefStore store;
  if (!store.Open(file)) return 0;  // left alone: fine, as long as nothing crashed
  store.SetInt("fuzz", 1);
  if (!store.Flush()) std::abort();  // an opened store must take a write
  store.Close();
  eng::PrefStore again;
  if (!again.Open(file) || again.GetInt("fuzz") != 1) std::abort();
  again.Close();
  return 0;
}
