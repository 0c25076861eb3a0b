// The play scenes' side of their boards: GameData's counters, SFXManager's sounds, PrefabPool's
// templates and Static's shuffle, behind the board's BoardHost.
#pragma once

#include "core/board_host.h"

class GameBoardHost : public BoardHost {
 public:
  // One host serves every play scene: it keeps no state of its own.
  static GameBoardHost& Shared();

  bool IsGameFinish() const override;
  void SetFlowCount(int32_t flowCount) override;
  void OnStageCleared() override;
  void PlayLinkEffect(int32_t tone) override;
  void PlayClearEffect() override;
  eng::Template Prefab(BoardPrefab which) const override;
  std::vector<size_t> ShuffleLines(const std::vector<size_t>& lines) override;
};

// Registers every template of the board (cell, board, warning, particles, tutorial fingers) under its
// PrefabPool path. Call before PrefabPool::RegisterTemplate() builds the pool from them.
void RegisterGameBoardTemplates();
