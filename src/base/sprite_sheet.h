// Sprite sheets: clear texels bled with their neighbours' colour, and pictures packed on shelves
// into one sheet. The art tools write the game's sheet at build time; the renderers use the same
// code for pictures that come without one, so both give the same texels.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace sheet {

// Gives each fully clear texel next to a visible one the alpha-weighted mean colour of its
// visible neighbours, `passes` rings deep, so linear filtering at an edge never mixes in the
// black of empty texels. `rgba` is RGBA32, `pitch` in bytes.
inline void BleedClearTexels(uint8_t* rgba, int width, int height, int pitch, int passes) {
  std::vector<uint8_t> filled(static_cast<size_t>(width) * height);
  bool anyClear = false;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool visible = rgba[y * pitch + x * 4 + 3] != 0;
      filled[static_cast<size_t>(y) * width + x] = visible;
      anyClear = anyClear || !visible;
    }
  if (!anyClear) return;  // an opaque picture (a theme) has nothing to bleed
  std::vector<std::pair<int, std::array<uint8_t, 3>>> ring;
  for (int pass = 0; pass < passes; ++pass) {
    ring.clear();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        if (filled[static_cast<size_t>(y) * width + x]) continue;
        unsigned sum[3] = {0, 0, 0}, weight = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= width || ny >= height || !filled[static_cast<size_t>(ny) * width + nx])
              continue;
            const uint8_t* n = rgba + ny * pitch + nx * 4;
            // Texels filled in an earlier pass count as faintly visible.
            const unsigned w = std::max<unsigned>(n[3], 1);
            for (int c = 0; c < 3; ++c) sum[c] += n[c] * w;
            weight += w;
          }
        if (weight == 0) continue;
        ring.push_back({y * width + x,
                        {static_cast<uint8_t>(sum[0] / weight), static_cast<uint8_t>(sum[1] / weight),
                         static_cast<uint8_t>(sum[2] / weight)}});
      }
    if (ring.empty()) break;
    for (const auto& [i, c] : ring) {
      uint8_t* p = rgba + (i / width) * pitch + (i % width) * 4;
      p[0] = c[0];
      p[1] = c[1];
      p[2] = c[2];
      filled[i] = 1;
    }
  }
}

// Two rings: bilinear filtering reads one texel beyond an edge, two when a sprite is shrunk.
constexpr int kBleedRings = 2;
constexpr int kWidth = 2048, kPad = 2, kMaxHeight = 8192;

struct Picture {
  int width = 0, height = 0;
  const uint8_t* rgba = nullptr;  // bled already, rows `pitch` bytes apart
  int pitch = 0;
};

struct Place {
  int x = -1, y = -1;  // top-left texel in the sheet; -1: too wide, left out
};

struct Sheet {
  int width = kWidth, height = 0;  // height 0: nothing fits (over kMaxHeight)
  std::vector<Place> places;       // one per picture, in the order given
  std::vector<uint8_t> rgba;       // width * height * 4
};

// Shelves, tallest pictures first (the order given breaks ties), `kPad` texels apart: each
// picture's edge texels are repeated into the gap, so filtering at its edge reads what a
// picture of its own would read.
inline Sheet Pack(const std::vector<Picture>& pictures) {
  Sheet out;
  std::vector<size_t> order(pictures.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return pictures[a].height > pictures[b].height; });
  out.places.resize(pictures.size());
  int x = kPad, y = kPad, shelf = 0;
  for (size_t i : order) {
    const Picture& p = pictures[i];
    if (p.width + 2 * kPad > kWidth) continue;
    if (x + p.width + kPad > kWidth) {
      x = kPad;
      y += shelf + 2 * kPad;
      shelf = 0;
    }
    out.places[i] = {x, y};
    x += p.width + 2 * kPad;
    shelf = std::max(shelf, p.height);
  }
  const int height = y + shelf + kPad;
  if (height > kMaxHeight) return out;
  out.height = height;
  out.rgba.assign(static_cast<size_t>(kWidth) * height * 4, 0);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const Picture& p = pictures[i];
    const Place at = out.places[i];
    if (at.x < 0 || p.width <= 0 || p.height <= 0) continue;
    for (int ty = -kPad; ty < p.height + kPad; ++ty)
      for (int tx = -kPad; tx < p.width + kPad; ++tx) {
        const int sx = std::clamp(tx, 0, p.width - 1), sy = std::clamp(ty, 0, p.height - 1);
        std::memcpy(out.rgba.data() + (static_cast<size_t>(at.y + ty) * kWidth + at.x + tx) * 4,
                    p.rgba + static_cast<size_t>(sy) * p.pitch + sx * 4, 4);
      }
  }
  return out;
}

// The sheet file the art tools write (Sprites/sprites.sheet): a text head, then the sheet's
// RGBA texels compressed with zstd.
//   tether-sheet 1
//   size W H
//   sprite NAME X Y W H        (one line each)
//   pixels BYTES               (then a newline and BYTES bytes of zstd)
struct FileHead {
  int width = 0, height = 0;
  struct Sprite {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
  };
  std::vector<Sprite> sprites;
  size_t pixelsAt = 0, pixelsBytes = 0;  // where the compressed texels are in the file
};

inline std::string WriteFileHead(const FileHead& head, size_t pixelBytes) {
  std::string out = "tether-sheet 1\nsize " + std::to_string(head.width) + " " + std::to_string(head.height) + "\n";
  for (const auto& s : head.sprites)
    out += "sprite " + s.name + " " + std::to_string(s.x) + " " + std::to_string(s.y) + " " + std::to_string(s.width) +
           " " + std::to_string(s.height) + "\n";
  return out + "pixels " + std::to_string(pixelBytes) + "\n";
}

// Nothing when the head is malformed, names places outside the sheet or promises more bytes
// than the file holds.
inline std::optional<FileHead> ReadFileHead(const char* data, size_t size) {
  FileHead head;
  size_t at = 0;
  auto line = [&](std::string& out) {
    const void* nl = std::memchr(data + at, '\n', size - at);
    if (!nl) return false;
    const size_t end = static_cast<const char*>(nl) - data;
    out.assign(data + at, end - at);
    at = end + 1;
    return true;
  };
  std::string text;
  if (!line(text) || text != "tether-sheet 1" || !line(text)) return std::nullopt;
  {
    std::istringstream in(text);
    std::string word;
    if (!(in >> word >> head.width >> head.height) || word != "size" || head.width <= 0 || head.height <= 0 ||
        head.width > kWidth || head.height > kMaxHeight)
      return std::nullopt;
  }
  while (line(text)) {
    std::istringstream in(text);
    std::string word;
    in >> word;
    if (word == "pixels") {
      if (!(in >> head.pixelsBytes) || head.pixelsBytes > size - at) return std::nullopt;
      head.pixelsAt = at;
      return head;
    }
    FileHead::Sprite s;
    if (word != "sprite" || !(in >> s.name >> s.x >> s.y >> s.width >> s.height) || s.x < 0 || s.y < 0 ||
        s.width <= 0 || s.height <= 0 || s.x + s.width > head.width || s.y + s.height > head.height)
      return std::nullopt;
    head.sprites.push_back(std::move(s));
  }
  return std::nullopt;
}

}  // namespace sheet
