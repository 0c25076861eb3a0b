// The UI layer's entry points: install into the frame loop and read the last draw list.
#pragma once

#include "engine/render.h"

namespace eng::UI {

// Installs the event system (input step) and the draw-list build (render step)
// on the current world. Call after every World::Reset(); repeating it is harmless.
void Install();
// Only the render step.
void InstallRender();
// Builds the draw list of the active tree: canvases by sorting order, then tree order.
void BuildDrawList(DrawList& out);
// The list built in the last render step (also built when there is no renderer).
const DrawList& LastDrawList();

}  // namespace eng::UI
