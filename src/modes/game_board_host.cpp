// The play scenes' board host over the game state, the sound effects and the template registry.
#include "modes/game_board_host.h"

#include "core/board_templates.h"
#include "model/board_model.h"
#include "state/define.h"
#include "state/game_data.h"
#include "state/game_static.h"
#include "registry/prefab_pool.h"
#include "shell/sfx_manager.h"

static_assert(Define::LINK_SOUND_MAX == BoardModel::kLinkSoundMax, "the model's link tones are the clips there are");

namespace {

// Gives the pool's field instead of its value, so that one table serves both directions: Prefab
// reads the template through it and registration derives the path from it. A new BoardPrefab value
// needs a case here, or it gets null, is not registered and comes back as an empty template.
eng::Template PrefabPool::*Field(BoardPrefab which) {
  switch (which) {
    case BoardPrefab::GameBoard: return &PrefabPool::PREFAB_GAME_BOARD;
    case BoardPrefab::GameCell: return &PrefabPool::PREFAB_GAME_CELL;
    case BoardPrefab::GameWarning: return &PrefabPool::PREFAB_GAME_WARNING;
    case BoardPrefab::ParticleLinked: return &PrefabPool::PREFAB_PARTICLE_LINKED;
    case BoardPrefab::ParticleHint: return &PrefabPool::PREFAB_PARTICLE_HINT;
    case BoardPrefab::ParticleHintStart: return &PrefabPool::PREFAB_PARTICLE_HINT_START;
    case BoardPrefab::ParticleHintTwincle: return &PrefabPool::PREFAB_PARTICLE_HINT_TWINCLE;
    case BoardPrefab::Tutorial1: return &PrefabPool::PREFAB_TUTORIAL_1;
    case BoardPrefab::Tutorial2: return &PrefabPool::PREFAB_TUTORIAL_2;
  }
  return nullptr;
}

}  // namespace

GameBoardHost& GameBoardHost::Shared() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static GameBoardHost host;
  return host;
}

bool GameBoardHost::IsGameFinish() const { return GameData::Instance()->isGameFinish; }

void GameBoardHost::SetFlowCount(int32_t flowCount) { GameData::Instance()->flowCount = flowCount; }

void GameBoardHost::OnStageCleared() {
  GameData* game = GameData::Instance();
  game->isGameFinish = true;
  // GameController::Tick returns early while this is false, which freezes the clock at the
  // clearing move.
  game->isRecordingTime = false;
}

void GameBoardHost::PlayLinkEffect(int32_t tone) { SFXManager::Instance()->PlayLinkEffect(tone); }

void GameBoardHost::PlayClearEffect() { SFXManager::Instance()->PlayClearEffect(); }

eng::Template GameBoardHost::Prefab(BoardPrefab which) const {
  auto field = Field(which);
  // The field is read at each call, so a template is found only once the pool has been filled.
  return field ? PrefabPool::Instance()->*field : eng::Template{};
}

std::vector<size_t> GameBoardHost::ShuffleLines(const std::vector<size_t>& lines) { return Static::ShuffleList(lines); }

void RegisterGameBoardTemplates() {
  RegisterBoardTemplates([](BoardPrefab which, eng::Template tmpl) {
    // The path comes from the same field Prefab reads, so the two cannot disagree about which
    // template belongs to which value.
    if (auto field = Field(which)) eng::Resources::RegisterTemplate(PrefabPool::PrefabPath(field), std::move(tmpl));
  });
}
