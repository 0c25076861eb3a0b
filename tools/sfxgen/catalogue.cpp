// The list of sound files and the run that renders and writes them.
#include <exception>
#include <future>
#include <system_error>

#include "generate.h"
#include "ogg.h"
#include "sounds.h"

namespace sfx {

namespace {
// Listened to on headphones against the PCM: no audible difference at these settings.
constexpr float kEffectQuality = 0.3f;
constexpr float kMusicQuality = 0.3f;
}  // namespace

std::vector<SoundFile> catalogue() {
  std::vector<SoundFile> files;
  for (int i = 0; i < kBipCount; ++i) {
    files.push_back(
        {"Sounds/SFX/Glockenspiel_bip_" + std::to_string(i) + ".ogg", [i] { return render_bip(i); }, kEffectQuality});
  }
  files.push_back({"Sounds/SFX/Click.ogg", render_click, kEffectQuality});
  files.push_back({"Sounds/SFX/Clear.ogg", render_clear, kEffectQuality});
  files.push_back({"Sounds/SFX/Velmora.ogg", render_velmora, kEffectQuality});
  files.push_back({"Sounds/Music/Theme.ogg", render_theme, kMusicQuality});
  return files;
}

void generate_all(const std::filesystem::path& out_dir) {
  const std::vector<SoundFile> files = catalogue();
  for (const SoundFile& f : files) {
    const std::filesystem::path dir = (out_dir / f.path).parent_path();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
      throw GenerateError("cannot create folder " + dir.string() + (ec ? ": " + ec.message() : ""));
    }
    // Earlier builds wrote PCM beside them; the game would load both of one name.
    std::filesystem::path old = out_dir / f.path;
    old.replace_extension(".wav");
    std::filesystem::remove(old, ec);
  }

  // The theme dominates the time; render everything at once and write in catalogue order.
  std::vector<std::future<Pcm>> rendered;
  rendered.reserve(files.size());
  for (const SoundFile& f : files) rendered.push_back(std::async(std::launch::async, f.render));
  for (std::size_t i = 0; i < files.size(); ++i) {
    try {
      // The serial is the file's place in the catalogue, so a run always writes the same bytes.
      write_ogg_file(out_dir / files[i].path, rendered[i].get(), files[i].quality, static_cast<int>(i) + 1);
    } catch (const std::exception& e) {
      throw GenerateError(e.what());
    }
  }
}

}  // namespace sfx
