// Every sound the game ships, each rendered to 16-bit PCM at its mix level.
#pragma once

#include "wav.h"

namespace sfx {

inline constexpr int kBipCount = 44;

// Pitch of glockenspiel bip `index`: chromatic from C5, one semitone per step.
double bip_hz(int index);

Pcm render_bip(int index);
Pcm render_click();
Pcm render_clear();
Pcm render_velmora();
Pcm render_theme();

}  // namespace sfx
