// The pictures a start's first frame decodes, decoded beforehand on a worker while the window or
// the offscreen context opens (Mesa's set-up is most of a start, on one core). The list is the one
// the last start's first frame left. The texture cache takes a warmed picture where it would have
// decoded it: the same texels, so the same pixels.
#pragma once

#include <string>
#include <vector>

namespace eng::sdl {

// Starts decoding `paths` (asset paths, in the order the frame wants them) on a worker, after
// loading fontconfig's configuration there, and starts recording decodes anew. Paths that are not
// plain asset paths are left out; with none, no worker.
void WarmPictures(std::vector<std::string> paths);
// Waits for the worker and frees what no one took. Call after the first frame.
void DropWarmPictures();
// The asset pictures the texture caches decoded since WarmPictures (or the process's start), in
// order, up to this call (the first frame's, for the next start's list); later ones are not kept.
std::vector<std::string> TakeDecodedPictures();

}  // namespace eng::sdl
