// The list of sound files and the run that renders and writes them.
#include <exception>
#include <future>
#include <system_error>

#include "generate.h"
#include "sounds.h"

namespace sfx {

std::vector<SoundFile> catalogue() {
  std::vector<SoundFile> files;
  for (int i = 0; i < kBipCount; ++i) {
    files.push_back({"Sounds/SFX/Glockenspiel_bip_" + std::to_string(i) + ".wav", [i] { return render_bip(i); }});
  }
  files.push_back({"Sounds/SFX/Click.wav", render_click});
  files.push_back({"Sounds/SFX/Clear.wav", render_clear});
  files.push_back({"Sounds/SFX/Velmora.wav", render_velmora});
  files.push_back({"Sounds/Music/Theme.wav", render_theme});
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
  }

  // The theme dominates the time; render everything at once and write in catalogue order.
  std::vector<std::future<Pcm>> rendered;
  rendered.reserve(files.size());
  for (const SoundFile& f : files) rendered.push_back(std::async(std::launch::async, f.render));
  for (std::size_t i = 0; i < files.size(); ++i) {
    try {
      write_wav_file(out_dir / files[i].path, rendered[i].get());
    } catch (const std::exception& e) {
      throw GenerateError(e.what());
    }
  }
}

}  // namespace sfx
