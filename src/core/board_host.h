// What a board needs from the play scene that owns it: the counters it shares with the scene, its
// sounds, its templates and the shuffle of the hint choice. The scene implements it; the board
// holds no lookup of the game's state, audio or template registry of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/resources.h"

// The board's templates: the board itself (made by the scene) and those the board builds from.
enum class BoardPrefab {
  GameBoard,
  GameCell,
  GameWarning,
  ParticleLinked,
  ParticleHint,
  ParticleHintStart,
  ParticleHintTwincle,
  Tutorial1,
  Tutorial2,
};

class BoardHost {
 public:
  virtual ~BoardHost() = default;

  // The board on screen is complete: the board ignores input while this holds.
  virtual bool IsGameFinish() const = 0;
  // The linked flows recounted at a drag end, before onFlowCountChanged.
  virtual void SetFlowCount(int32_t flowCount) = 0;
  // The stage is cleared: the board is finished and the play time stops.
  virtual void OnStageCleared() = 0;
  virtual void PlayLinkEffect(int32_t tone) = 0;
  virtual void PlayClearEffect() = 0;
  virtual eng::Template Prefab(BoardPrefab which) const = 0;
  // The line indices in random order, for the hint choice.
  virtual std::vector<size_t> ShuffleLines(const std::vector<size_t>& lines) = 0;
};
