// Moving an unreadable store aside without overwriting an earlier one or leaving its journal behind.
#include "engine/prefs/move_aside.h"

#include <array>
#include <system_error>

namespace eng::prefs {
namespace {

namespace fs = std::filesystem;

fs::path WithSuffix(const fs::path& file, const std::string& suffix) { return fs::path(file.native() + suffix); }

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// A journal left next to the fresh store would be replayed into it.
constexpr std::array<const char*, 2> kJournals = {"-wal", "-journal"};

}  // namespace

fs::path AsidePath(const fs::path& file, std::time_t when) {
  std::tm utc{};
  gmtime_r(&when, &utc);
  std::array<char, 32> stamp{};
  std::strftime(stamp.data(), stamp.size(), "%Y%m%dT%H%M%S", &utc);
  return WithSuffix(file, std::string(".corrupt-") + stamp.data());
}

fs::path MoveAside(const fs::path& file, std::string& error) {
  const fs::path base = AsidePath(file, std::time(nullptr));
  fs::path aside = base;
  for (int n = 2; Exists(aside) || Exists(WithSuffix(aside, "-wal")) || Exists(WithSuffix(aside, "-journal")); ++n) {
    std::string suffix = "-";  // built in place: g++ 12 warns falsely on "literal" + temporary
    suffix += std::to_string(n);
    aside = WithSuffix(base, suffix);
  }
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) {
    error = "could not rename it to '" + aside.string() + "': " + ec.message();
    return {};
  }
  for (const char* suffix : kJournals) {
    const fs::path journal = WithSuffix(file, suffix);
    if (!Exists(journal)) continue;
    // An empty one (left by merely reading the file) holds nothing worth keeping.
    if (fs::is_regular_file(journal, ec) && fs::file_size(journal, ec) == 0 && !ec) {
      fs::remove(journal, ec);
    } else {
      fs::rename(journal, WithSuffix(aside, suffix), ec);
    }
    if (ec) {
      error = "could not move its journal '" + journal.string() + "': " + ec.message();
      return {};
    }
  }
  // The shared-memory index is rebuilt from the WAL, so it can just go.
  const fs::path shm = WithSuffix(file, "-shm");
  if (Exists(shm) && !fs::remove(shm, ec)) {
    error = "could not remove '" + shm.string() + "': " + ec.message();
    return {};
  }
  return aside;
}

}  // namespace eng::prefs
