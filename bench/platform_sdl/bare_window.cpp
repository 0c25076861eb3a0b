// The floor for start-up: a bare SDL2 program that opens a window the way the game does (GLES2
// renderer, batching on), clears and presents once, and quits. Under SDL_VIDEODRIVER=offscreen it is
// the headless floor. With --picture it also draws one blended, textured quad before its present:
// the floor of any program that draws a picture at all (Mesa compiles a shader for it, and maps a
// good deal more of LLVM).
#include <SDL.h>

#include <cstring>

int main(int argc, char** argv) {
  const bool picture = argc > 1 && std::strcmp(argv[1], "--picture") == 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) return 1;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!renderer) return 1;
  SDL_SetRenderDrawColor(renderer, 20, 24, 40, 255);
  SDL_RenderClear(renderer);
  SDL_Texture* texture = nullptr;
  if (picture) {
    const Uint32 texels[4] = {0xff3050f0, 0x80f0c030, 0xff30c060, 0x00ffffff};
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 2, 2);
    if (!texture || SDL_UpdateTexture(texture, nullptr, texels, 8) != 0) return 1;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const SDL_Rect where{20, 20, 500, 920};
    SDL_RenderCopy(renderer, texture, nullptr, &where);
  }
  SDL_RenderPresent(renderer);
  if (texture) SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
