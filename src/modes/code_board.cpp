// Code boards in the "Game" scene.
#include "modes/code_board.h"

#include "engine/l10n/localization.h"
#include "engine/l10n/localized_text.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"
#include "shell/indicator.h"
#include "state/define.h"
#include "state/game_static.h"

namespace code_board {

// Both tests are needed: codePlay may still hold an earlier code board while stageData names a
// pack stage.
bool Playing() {
  const auto& st = Static::Instance();
  return st.codePlay.active() && st.stageData.stage == 0;
}

// Only a proven lack of solutions is refused, and Static is then left as it was. An undecided
// board may be played.
bool Prepare(const CodeBoard& board, const boards::Checked& checked, CodePlay play) {
  if (checked.verdict == boards::Verdict::kNone) return false;
  auto& st = Static::Instance();
  st.stageData = boards::StageOf(board, checked);
  st.stageData.stage = 0;
  // RecordClear files stars and time under this string, so it is stored in canonical form.
  play.code = board_code::Canonical(board_code::Encode(board));
  play.several = checked.verdict == boards::Verdict::kSeveral;
  // An undecided board has no solution to show; GameController hides its hint button on this flag.
  play.solved = !checked.solution.empty();
  st.codePlay = std::move(play);
  return true;
}

bool Open(const CodeBoard& board, const boards::Checked& checked, CodePlay play) {
  if (!Prepare(board, checked, std::move(play))) return false;
  Indicator::Instance()->FadeScene(Define::SCENE_GAME);
  return true;
}

std::string Title(const CodePlay& play) {
  using eng::Localization;
  if (!play.daily.empty()) return Localization::Translate("DailyBoard");
  return Localization::Translate(play.fromEditor ? "MyBoard" : "BoardCode");
}

void BindTitle(eng::Text* text, const std::string& fontTerm) {
  if (!text) return;
  eng::Object* o = text->object();
  auto* loc = o->GetComponent<eng::LocalizedText>();
  // Reusing the component lets the title be bound again at every game start without stacking
  // another one.
  if (!loc) loc = o->AddComponent<eng::LocalizedText>();
  loc->SetFontTerm(fontTerm);
  // The callback keeps its own copy, so it does not depend on what Static holds when the title is
  // composed later.
  const CodePlay play = Static::Instance().codePlay;
  loc->SetCompose([play] { return Title(play); });
}

std::string Note(const CodePlay& play) {
  // The date takes precedence: a daily board shows it even when it has several solutions.
  if (!play.daily.empty()) return play.daily;
  if (play.several) return eng::Localization::Translate("SeveralSolutions");
  if (!play.solved) return eng::Localization::Translate("VerdictUndecided");
  return {};
}

stage_result::Recorded RecordClear(int32_t moves, int32_t pairs, float playtime) {
  const CodePlay& play = Static::Instance().codePlay;
  stage_result::Recorded r;
  r.stars = stage_result::StarsForMoves(moves, pairs);
  r.time = stage_result::RoundedTime(playtime);
  r.bestBefore = code_progress::GetBestTime(play.code);
  if (code_progress::GetStars(play.code) < r.stars) {
    code_progress::SetStars(play.code, r.stars);
    r.storedStars = true;
  }
  // A negative best means no time is stored yet. With a best of 42 a time of 40 is written; an
  // equal time or a zero one is not.
  if ((r.bestBefore < 0.f || r.bestBefore > r.time) && r.time > 0.f) {
    code_progress::SetBestTime(play.code, r.time);
    r.storedTime = true;
  }
  if (auto date = daily::ParseDate(play.daily)) code_progress::MarkDailyCleared(daily::DayNumber(*date));
  eng::PrefStore::Instance().Flush();
  return r;
}

const char* ReturnScene() {
  return Playing() && Static::Instance().codePlay.fromEditor ? Define::SCENE_EDITOR : Define::SCENE_STAGE;
}

const char* VerdictTerm(boards::Verdict v) {
  switch (v) {
    case boards::Verdict::kUnique: return "VerdictUnique";
    case boards::Verdict::kSeveral: return "VerdictSeveral";
    case boards::Verdict::kNone: return "VerdictNone";
    case boards::Verdict::kUndecided: return "VerdictUndecided";
  }
  // Reached only by a value outside the enum.
  return "VerdictUndecided";
}

}  // namespace code_board
