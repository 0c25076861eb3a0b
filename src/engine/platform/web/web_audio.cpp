// WebAudioBackend: clips are the packaged files, decoded by the browser (decodeAudioData) after
// they are loaded; their length comes from the WAV header at once, so the game knows it before.
#include "engine/platform/web/web_audio.h"

#include <emscripten.h>

#include <cstdint>
#include <cstring>
#include <fstream>

namespace eng::web {

namespace {

// Seconds of a PCM WAV file from its header; 0 when it is not one.
float WavSeconds(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char h[12];
  if (!in.read(reinterpret_cast<char*>(h), 12) || std::memcmp(h, "RIFF", 4) || std::memcmp(h + 8, "WAVE", 4)) return 0;
  uint32_t byteRate = 0;
  // Chunks may come in any number before the samples, so the walk goes from header to header,
  // giving up after 32.
  for (int guard = 0; guard < 32; ++guard) {
    unsigned char c[8];
    if (!in.read(reinterpret_cast<char*>(c), 8)) return 0;
    // The top byte is cast before shifting because it would otherwise be a signed int, which a
    // value of 128 or more would overflow.
    const uint32_t size = c[4] | c[5] << 8 | c[6] << 16 | static_cast<uint32_t>(c[7]) << 24;
    if (!std::memcmp(c, "fmt ", 4)) {
      unsigned char f[16];
      if (size < 16 || !in.read(reinterpret_cast<char*>(f), 16)) return 0;
      byteRate = f[8] | f[9] << 8 | f[10] << 16 | static_cast<uint32_t>(f[11]) << 24;
      // Skips whatever the format chunk holds beyond the 16 bytes read, plus the pad byte after an
      // odd size: a size of 18 skips 2 more.
      in.seekg(size - 16 + (size & 1), std::ios::cur);
    } else if (!std::memcmp(c, "data", 4)) {
      // With 176400 bytes a second, 352800 bytes of samples last 2 seconds. If no format chunk
      // came first the rate is still 0, and so is the length.
      return byteRate ? static_cast<float>(size) / static_cast<float>(byteRate) : 0.f;
    } else {
      in.seekg(size + (size & 1), std::ios::cur);
    }
  }
  return 0;
}

}  // namespace

int WebAudioBackend::LoadClip(const std::filesystem::path& file, float* lengthOut) {
  std::error_code ec;
  // The error_code overload reports a missing file as false instead of throwing; lengthOut is then
  // left untouched.
  if (!std::filesystem::is_regular_file(file, ec)) return -1;
  if (lengthOut) *lengthOut = WavSeconds(file);
  // The temporary string lives until this call returns, and UTF8ToString copies it into a
  // JavaScript string before that.
  return EM_ASM_INT({ return Module.tetherAudio.load(UTF8ToString($0)); }, file.string().c_str());
}

// No source id is involved, so Stop, Pause and SetVolume have nothing to reach this sound by.
void WebAudioBackend::PlayOneShot(int clip, float volume) {
  EM_ASM({ Module.tetherAudio.oneShot($0, $1); }, clip, volume);
}
int WebAudioBackend::CreateSource() {
  return EM_ASM_INT({ return Module.tetherAudio.createSource(); });
}
void WebAudioBackend::DestroySource(int source) {
  EM_ASM({ Module.tetherAudio.destroySource($0); }, source);
}
void WebAudioBackend::Play(int source, int clip, bool loop, float volume) {
  EM_ASM({ Module.tetherAudio.play($0, $1, $2, $3); }, source, clip, loop ? 1 : 0, volume);
}
void WebAudioBackend::Stop(int source) {
  EM_ASM({ Module.tetherAudio.stop($0); }, source);
}
void WebAudioBackend::Pause(int source) {
  EM_ASM({ Module.tetherAudio.pause($0); }, source);
}
void WebAudioBackend::Resume(int source) {
  EM_ASM({ Module.tetherAudio.resume($0); }, source);
}
bool WebAudioBackend::IsPlaying(int source) {
  return EM_ASM_INT({ return Module.tetherAudio.isPlaying($0); }, source) != 0;
}
void WebAudioBackend::SetVolume(int source, float volume) {
  EM_ASM({ Module.tetherAudio.setVolume($0, $1); }, source, volume);
}

}  // namespace eng::web
