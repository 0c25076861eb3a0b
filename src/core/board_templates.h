// Templates of the board, its cells, warning marker, particle effects and tutorial fingers.
#pragma once

#include <cstdint>
#include <functional>

#include "core/board_host.h"
#include "model/tutorial_stage.h"

// Receives each template of the board; where it is registered is the caller's business (the play
// scenes put them at their PrefabPool paths).
using BoardTemplateSink = std::function<void(BoardPrefab which, eng::Template tmpl)>;

// Hands every template the board uses (board, cell, warning, particles, tutorial fingers) to `put`.
void RegisterBoardTemplates(const BoardTemplateSink& put);

// Parts of RegisterBoardTemplates, one file each.
void RegisterCellTemplate(const BoardTemplateSink& put);
void RegisterBoardTemplate(const BoardTemplateSink& put);
void RegisterBoardEffectTemplates(const BoardTemplateSink& put);
void RegisterTutorialTemplates(const BoardTemplateSink& put);
