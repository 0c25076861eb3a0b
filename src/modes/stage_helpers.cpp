// Stage loading, board building and stage titles for the stage-mode scene and popups.
#include "modes/stage_helpers.h"

#include "core/board.h"
#include "modes/game_board_host.h"
#include "engine/l10n/localization.h"
#include "engine/l10n/localized_text.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/ui/text.h"
#include "state/data_controller.h"
#include "state/game_data.h"
#include "state/game_static.h"
#include "registry/prefab_pool.h"

namespace stage_helpers {

std::optional<StageData> LoadStage(int32_t stage) {
  // The fault comes back inside the result and ends here in the log, so callers only have to test
  // for an empty optional.
  StageDataResult loaded = DataController::Instance().LoadNormalStage(stage);
  if (!loaded) {
    eng::Log::Error(loaded.error());
    return std::nullopt;
  }
  return std::move(loaded).value();
}

bool EnsureStage(int32_t stage) {
  auto& st = Static::Instance();
  st.codePlay = {};  // a numbered stage is never a code board
  // The number alone is not enough: a slot without lines holds nothing to play and is read again.
  if (st.stageData.stage == stage && !st.stageData.lines.empty()) return true;
  auto loaded = LoadStage(stage);
  // After a failure Static.stageData still holds the earlier stage, so callers must go by the
  // returned value and not by what they find there.
  if (!loaded) return false;
  st.stageData = std::move(*loaded);
  return true;
}

Board* MakeBoard(eng::Object* parent) {
  eng::Object* made = eng::Instantiate(PrefabPool::Instance()->PREFAB_GAME_BOARD, parent);
  Board* board = made ? made->GetComponent<Board>() : nullptr;
  if (!board) {
    eng::Log::Error("the board template made no board");
    if (made) eng::Destroy(made);
    return nullptr;
  }
  // Build answers with an empty string on success and the fault otherwise. The stage must be in
  // Static before this call, since no stage is loaded here.
  if (std::string fault = board->Build(Static::Instance().stageData, GameBoardHost::Shared()); !fault.empty()) {
    eng::Log::Error(fault);
    // Nothing of a refused stage stays on screen.
    made->SetActive(false);
    eng::Destroy(made);
    return nullptr;
  }
  board->SetShowSymbols(GameData::Instance()->IsSymbolsOn());
  return board;
}

std::string StageTitle(int32_t stage) {
  return eng::FormatText("{0} {1}", {eng::Localization::Translate("Stage"), std::to_string(stage)});
}

namespace {
// Reuses the text's binding when it has one, so binding again replaces the old title or term
// instead of adding a second component that writes to the same text.
eng::LocalizedText* Binding(eng::Text* text) {
  eng::Object* o = text->object();
  auto* loc = o->GetComponent<eng::LocalizedText>();
  return loc ? loc : o->AddComponent<eng::LocalizedText>();
}
}  // namespace

void BindStageTitle(eng::Text* text, int32_t stage, const std::string& fontTerm) {
  if (!text) return;
  eng::LocalizedText* loc = Binding(text);
  loc->SetFontTerm(fontTerm);
  // The number is captured by value, so the title can be composed again later; showing another
  // stage takes a new bind.
  loc->SetCompose([stage] { return StageTitle(stage); });
}

void BindTerm(eng::Text* text, const std::string& term) {
  if (!text) return;
  Binding(text)->SetTerm(term);
}

}  // namespace stage_helpers
