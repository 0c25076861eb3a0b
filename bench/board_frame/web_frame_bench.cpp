// The 15 x 15 mid-play frame in the browser (the desktop's bench_window_frame board, mid_play.h):
// built into its own site by the browser build (build-web/bench-site/) and run in headless
// Chromium by web_frame_bench.cjs. Each animation frame times the step with its drawing calls
// (World::Step hands the list to the WebGL renderer), then, every other frame, the same with a
// one-pixel read-back that waits for the GPU to finish; the medians go to window.tetherBench.
#include <emscripten.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <vector>

#include "engine/platform/web/web_frame_driver.h"
#include "engine/platform/web/web_images.h"
#include "engine/platform/web/web_renderer.h"
#include "engine/screen.h"
#include "mid_play.h"

namespace {

std::unique_ptr<eng::web::WebRenderer> g_renderer;
eng::web::WebFrameDriver g_driver;
std::vector<double> g_calls, g_finished, g_pixels;
int g_frame = 0;

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void tether_web_resize(int width, int height, float ratio) {
  eng::Screen::Set(width, height, 96.f * ratio);
  if (g_renderer) g_renderer->Resize(width, height);
}

int main() {
  eng::web::InstallImageDecoder();
  g_renderer = eng::web::WebRenderer::Create();
  if (!g_renderer) return 1;
  eng::SetRenderer(g_renderer.get());
  EM_ASM({ Module.tetherResize(); });
  std::string error;
  std::printf("bench: building the board\n");
  if (!bench_board::BuildMidPlay15(&error)) {
    std::printf("bench: %s\n", error.c_str());
    return 1;
  }
  std::printf("bench: board built\n");
  g_driver.onFirstFrame = [] { EM_ASM({ Module.tetherFirstFrame(); }); };
  g_driver.Run(
      [](double) {
        // Warm-up frames first (pictures arriving, texts drawn once).
        const bool readBack = g_frame % 2 == 1;
        const double t0 = emscripten_get_now();
        eng::World::Get().Step(1.0 / 60);
        if (readBack) {
          unsigned char px[4];
          glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        }
        const double ms = emscripten_get_now() - t0;
        ++g_frame;
        if (g_frame > 60) {
          (readBack ? g_finished : g_calls).push_back(ms);
          g_pixels.push_back(static_cast<double>(g_renderer->lastRedrawPixels()));
        }
        if (g_frame == 60 + 200) {
          // The picture kept over these frames against the same list drawn whole: what differs.
          const int w = eng::Screen::width(), h = eng::Screen::height();
          std::vector<unsigned char> kept(static_cast<size_t>(w) * h * 4), whole(kept.size());
          glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, kept.data());
          g_renderer->RedrawLastWhole();
          glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, whole.data());
          int differing = 0, most = 0;
          for (size_t i = 0; i < kept.size(); i += 4) {
            int d = 0;
            for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(kept[i + c]) - int(whole[i + c])));
            differing += d > 0;
            most = std::max(most, d);
          }
          EM_ASM({ window.tetherBench = ({calls : $0, finished : $1, redrawPixels : $2, frames : $3, differing : $4,
                                          most : $5}); },
                 Median(g_calls), Median(g_finished), Median(g_pixels), g_frame, differing, most);
          return false;
        }
        return true;
      },
      {});
  return 0;
}
