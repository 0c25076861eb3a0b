// Pieces both run modes share: script loading, folders, prefs and the quit sequence.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app_run.h"
#include "engine/engine.h"
#include "engine/l10n/localization.h"
#include "engine/log.h"
#include "engine/ports/storage.h"
#include "engine/prefs/pref_store.h"
#include "state/store_marker.h"
#include "startup_clock.h"
#if TETHER_HAVE_SDL
#include "engine/platform/sdl/picture_warmer.h"
#include "engine/platform/sdl/sdl_system.h"
#endif

namespace app {

// Covers what a run needs around the game itself: its script, screenshot folder, preference store,
// quit sequence and first-frame pictures. Faults that stop a run are told on stderr and come back
// as nullopt or false, while trouble with the picture list is just logged. The two picture methods
// form a pair: the text WarmFirstFramePictures returns must be handed to KeepFirstFramePictures,
// which compares this start's list with it.
std::optional<eng::headless::Script> LoadScript(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::error_code ec;
  // On some platforms a directory opens as a stream without an error and would then read as an
  // empty script, so it is refused by name here.
  if (!in || std::filesystem::is_directory(file, ec)) {
    std::cerr << "tether: cannot read script '" << file.string() << "'\n";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto parsed = eng::headless::ParseScript(text.str());
  if (parsed.error) {
    std::cerr << parsed.error->Format(file.string()) << "\n";
    return std::nullopt;
  }
  return parsed.script;
}

bool PrepareOutDir(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // An existing folder is no error for create_directories, so ec decides, not its return value.
  // The short circuit keeps the creation's own error for the message.
  if (ec || !std::filesystem::is_directory(dir, ec)) {
    std::cerr << "tether: cannot use '" << dir.string() << "' as the screenshot folder"
              << (ec ? ": " + ec.message() : std::string()) << "\n";
    return false;
  }
  return true;
}

bool OpenPrefs(const AppOptions& options) {
  auto dir = eng::DataDirectory(options.dataDir);
  eng::PrefStore& store = eng::PrefStore::Instance();
  store.Open(dir / "prefs.sqlite");
  if (store.anotherCopyHasIt()) {
    // The player's own words for it, in the desktop's language: this copy leaves the other one be.
    if (eng::Localization::Languages().empty() && eng::Localization::LoadDefaultTable())
      eng::Localization::SetCurrentLanguage(eng::Localization::LanguageForLocale(eng::SystemLocale()));
    // The English sentence stands in when the term has no translation, so the player is told even
    // without a term table.
    const std::string text = eng::Localization::TryTranslate("ErrorAlreadyOpen")
                                 .value_or("Tether is already open. Close it there to play here.");
    std::cerr << "tether: " << text << " (data folder '" << dir.string() << "')\n";
#if TETHER_HAVE_SDL
    if (!options.headless) eng::sdl::ShowMessage("Tether", text);
#endif
    return false;
  }
  // Whatever scene comes first, the store is marked as this build's before anything writes to it.
  PrepareStoreMarker(eng::PrefStore::Instance());
  return true;
}

void QuitGame() {
  // A flush before Quit would miss whatever the game sets while it handles the notice.
  eng::World::Get().Quit();
  eng::PrefStore::Instance().Flush();
}

namespace {
std::filesystem::path FirstFramePictures(const AppOptions& options) {
  return eng::DataDirectory(options.dataDir) / "first_frame_pictures.txt";
}
constexpr std::string_view kPictureList = "the first frame's picture list";
}  // namespace

std::string WarmFirstFramePictures(const AppOptions& options) {
#if TETHER_HAVE_SDL
  eng::DataFileRead read = eng::Storage::Get().ReadFile(FirstFramePictures(options), 16 * 1024, kPictureList);
  if (!read.note.empty()) eng::Log::Info(read.note);
  std::vector<std::string> paths;
  // A list that could not be read counts as empty, so nothing is warmed. Each path ends in a
  // newline, so "a\nb\n" gives two paths and no empty third.
  std::istringstream lines(read.bytes.value_or(""));
  for (std::string line; std::getline(lines, line);) paths.push_back(line);
  eng::sdl::WarmPictures(std::move(paths));
  return read.bytes.value_or("");
#else
  (void)options;
  return {};
#endif
}

void KeepFirstFramePictures(const AppOptions& options, const std::string& listRead) {
#if TETHER_HAVE_SDL
  eng::sdl::DropWarmPictures();
  std::string list;
  for (const auto& path : eng::sdl::TakeDecodedPictures()) list += path + "\n";
  // The comparison is of the whole text, so the same pictures in another order are written again.
  // With no earlier list and nothing decoded both sides are empty, and no file is made.
  if (list == listRead) return;
  std::vector<std::string> notes;
  const std::string error = eng::Storage::Get().ReplaceFile(FirstFramePictures(options), list, kPictureList, &notes);
  for (const auto& note : notes) eng::Log::Info(note);
  if (!error.empty()) eng::Log::Info("cannot keep " + std::string(kPictureList) + ": " + error);
#else
  (void)options;
  (void)listRead;
#endif
}

void ReportFirstFrame() {
  const char* want = std::getenv("TETHER_STARTUP_TIMING");
  if (!want || !*want) return;
  std::fprintf(stderr, "tether: first frame shown %.1f ms after process start (%.1f ms after main)\n",
               MillisecondsSinceProcessStart(), MillisecondsSinceMain());
}

}  // namespace app
