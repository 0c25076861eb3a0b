// Writes the theme pictures and themes.json (each theme's top and bottom backdrop colours).
#include <sstream>
#include <thread>

#include "fs_util.h"
#include "generate.h"
#include "png_io.h"
#include "themes.h"

namespace artgen {

void GenerateThemes(const std::filesystem::path& outDir) {
  const auto dir = EnsureDir(outDir / "Themes");
  const std::vector<Image> strip = RenderThemes();
  // Encoding is the slow part; spread it, then write in order.
  std::vector<std::vector<uint8_t>> png(strip.size());
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 20u);
  std::vector<std::thread> pool;
  for (unsigned w = 0; w < workers; ++w)
    pool.emplace_back([&, w] {
      for (size_t i = w; i < strip.size(); i += workers) png[i] = EncodePng(ToRgba8Image(strip[i]));
    });
  for (auto& t : pool) t.join();

  std::ostringstream json;
  json << "{\n  \"size\": [1536, 1920],\n  \"themes\": [\n";
  for (size_t i = 0; i < strip.size(); ++i) {
    WriteFileAtomic(dir / ("theme_" + std::to_string(i + 1) + ".png"), png[i]);
    const BackdropColors c = MeasureBackdrop(strip[i]);
    auto arr = [](const std::array<uint8_t, 4>& v) {
      return "[" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " + std::to_string(v[2]) + ", " +
             std::to_string(v[3]) + "]";
    };
    json << "    {\"id\": " << i + 1 << ", \"name\": \"" << ThemeTable()[i].name << "\", \"top\": " << arr(c.top)
         << ", \"bottom\": " << arr(c.bottom) << "}" << (i + 1 < strip.size() ? "," : "") << "\n";
  }
  json << "  ]\n}\n";
  const std::string text = json.str();
  WriteFileAtomic(dir / "themes.json", std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace artgen
