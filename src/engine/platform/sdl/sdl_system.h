// Starting and stopping SDL for the desktop front end: core, SDL_ttf and SDL_image,
// and the video subsystem only when a window is wanted.
#pragma once

#include <string>

namespace eng::sdl {

// Enough for offscreen rendering: no display needed. Safe to call more than once.
bool StartCore(std::string* error);
// Adds video (a window needs it); false with SDL's reason when no display can be used.
bool StartVideo(std::string* error);
void Shutdown();
// A small desktop dialog with one button, before or without a game window; false when none can be shown.
bool ShowMessage(const std::string& title, const std::string& text);

}  // namespace eng::sdl
