// Storage on the desktop: the store is a file in the data folder, the single-writer rule is an
// OS lock (flock) on "tether.lock" in that folder, which the kernel drops when the process ends
// however it ends, and journals left read-only by an earlier session are mended at open.
#pragma once

#include <map>
#include <string>

#include "engine/ports/storage.h"

namespace eng::desktop {

class FileStorage : public Storage {
 public:
  ~FileStorage() override;
  StoreLocation Locate(const std::filesystem::path& store) override;
  WriterClaim ClaimWriter(const std::filesystem::path& store, std::string* why) override;
  void ReleaseWriter(const std::filesystem::path& store) override;
  bool Exists(const std::filesystem::path& store) override;
  std::string MendJournals(const std::filesystem::path& store) override;
  void DropNewJournals(const std::filesystem::path& store) override;
  std::filesystem::path MoveAside(const std::filesystem::path& store, std::string* error) override;
  std::string WhyNotUsable(const std::filesystem::path& store) override;
  // override_dir (--data-dir) if set, else $TETHER_DATA_DIR, else $XDG_DATA_HOME/tether, else
  // ~/.local/share/tether; created private, a failure said once per folder.
  std::filesystem::path DataFolder(const std::optional<std::filesystem::path>& override_dir) override;

  static constexpr const char* kLockName = "tether.lock";

 private:
  struct Lock {
    int fd;
    int users;  // stores of this process on the folder
  };
  std::map<std::string, Lock> locks_;        // folder -> the descriptor holding its lock
  std::map<std::string, bool> hadJournals_;  // store -> a -wal or -shm was there before this open
};

}  // namespace eng::desktop
