// The board fixture: world setup, stage boards from text, script replay and what the audio heard.
#include "board_fixture.h"
#include "common/stage_text.h"

#include <fstream>
#include <sstream>

#include "modes/game_board_host.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui.h"
#include "state/define.h"
#include "state/game_data.h"
#include "state/game_static.h"
#include "registry/prefab_pool.h"
#include "shell/sfx_manager.h"

namespace board_test {

namespace {

// The null backend only needs the files to exist; their names are what it records.
std::filesystem::path WriteClips() {
  // The folder name is fixed and existing files are kept, so later runs reuse the clips written by
  // the first.
  auto root = std::filesystem::temp_directory_path() / "tether-board-clips";
  auto dir = root / "Sounds" / "SFX";
  std::filesystem::create_directories(dir);
  auto touch = [&](const std::string& name) {
    auto file = dir / (name + ".wav");
    if (!std::filesystem::exists(file)) std::ofstream(file) << "RIFF";
  };
  // The upper bound is included, which makes LINK_SOUND_MAX + 1 files, numbered from 0.
  for (int i = 0; i <= Define::LINK_SOUND_MAX; ++i) touch("Glockenspiel_bip_" + std::to_string(i));
  touch("Clear");
  return root;
}

}  // namespace

void BoardTest::SetUp() {
  eng::World::Reset();
  eng::UI::Install();
  eng::Tweens::Install();
  // A fixed seed gives the same random numbers on every run.
  eng::Random::Seed(12345);
  // The backend records audio events for TakeSounds. A new one per test starts with an empty list,
  // which matches soundsSeen starting at 0.
  eng::Audio::SetBackend(std::make_unique<eng::NullAudioBackend>());
  soundRoot = WriteClips();
  eng::Resources::AddSearchRoot(soundRoot);
  RegisterGameBoardTemplates();
  PrefabPool::RegisterTemplate();
  SFXManager::RegisterTemplate();
  // The sink holds a pointer to this fixture, so it must be removed before the fixture goes away.
  // Lines of other levels are not kept.
  eng::Log::SetSink([this](eng::LogLevel level, std::string_view line) {
    if (level == eng::LogLevel::Error) errors.emplace_back(line);
    if (level == eng::LogLevel::Info) infos.emplace_back(line);
  });
  // These values live in a shared instance, so they are set by hand; otherwise a stage finished in
  // one test could still count as finished in the next.
  GameData* game = GameData::Instance();
  game->isGameFinish = false;
  game->flowCount = 0;
  game->moveCount = 0;
  game->isRecordingTime = true;
  canvas = eng::CreateCanvas("Canvas");
}

// The log sink goes first because it writes into this fixture, and the audio backend goes last,
// after the world that plays through it has been reset.
void BoardTest::TearDown() {
  eng::Log::SetSink(nullptr);
  eng::World::Reset();
  eng::Audio::SetBackend(nullptr);
}

Board& BoardTest::Make(std::string_view stageText, int stageNumber, int frames) {
  StageData stage = board_test::StageOf(stageText, "test stage");
  // Stage text has no place for a stage number, so it is set after parsing and before the stage is
  // copied to Static.
  stage.stage = stageNumber;
  Static::Instance().stageData = stage;
  eng::Object* o = eng::Instantiate(PrefabPool::Instance()->PREFAB_GAME_BOARD, canvas);
  board = o->GetComponent<Board>();
  const std::string fault = board->Build(stage, GameBoardHost::Shared());
  // A fault fails the test without stopping it, so the board is stepped and returned even then.
  EXPECT_EQ(fault, "");
  Step(frames);
  // Sounds from building and the first frames are dropped, so a later TakeSounds reports what the
  // test's own play caused.
  TakeSounds();
  return *board;
}

void BoardTest::Play(std::string_view script) {
  EXPECT_EQ(ReplayGestureText(*board, script, [](double dt) { eng::World::Get().Step(dt); }), "");
}

void BoardTest::Step(int frames) {
  for (int i = 0; i < frames; ++i) eng::World::Get().Step(kFrame);
}

// Rounds to the nearest whole frame: 0.6 s is 36 frames. Without the 0.5, a quotient just under 36
// would be cut to 35.
void BoardTest::StepSeconds(double seconds) { Step(static_cast<int>(seconds / kFrame + 0.5)); }

// The pair must lie between 1 and the number of flows; pair 1 reads pairList[0].
std::vector<int> BoardTest::Flow(int pair) const {
  std::vector<int> out;
  for (const Cell* c : board->pairList[static_cast<size_t>(pair) - 1]) out.push_back(c->index);
  return out;
}

// The backend's list is not cleared; soundsSeen marks how far it has been read. With 5 events read
// and 8 present, events 5, 6 and 7 are looked at, and those that are not one-shots are passed over
// for good.
std::vector<std::string> BoardTest::TakeSounds() {
  // The cast is valid only while the backend installed by SetUp is in place.
  auto& heard = static_cast<eng::NullAudioBackend&>(eng::Audio::Backend()).events;
  std::vector<std::string> out;
  for (; soundsSeen < heard.size(); ++soundsSeen)
    if (heard[soundsSeen].kind == eng::AudioEvent::Kind::OneShot) out.push_back(heard[soundsSeen].clip);
  return out;
}

// Counts root itself and everything below it. An object waiting to be destroyed is left out, so a
// removed marker reads as gone at once.
int BoardTest::CountNamed(const eng::Object* root, std::string_view name) const {
  int n = root->name() == name && !root->destroyPending();
  for (const auto& child : root->children()) n += CountNamed(child.get(), name);
  return n;
}

// Gives each flow cell the sides facing its previous and next cell. For the flow 0, 1, 2, cell 1
// gets two sides and cells 0 and 2 one each; a flow of one cell and cells outside the flows stay
// None.
std::vector<Cell::Road> CanonicalFill(const Board& board) {
  std::vector<Cell::Road> fill(board.cells.size(), Cell::Road::None);
  const int n = board.boardSize();
  for (const auto& flow : board.pairList)
    for (size_t i = 0; i < flow.size(); ++i) {
      Cell::Road r = Cell::Road::None;
      if (i > 0) r |= Board::SideFacing(flow[i]->index, flow[i - 1]->index, n);
      if (i + 1 < flow.size()) r |= Board::SideFacing(flow[i]->index, flow[i + 1]->index, n);
      fill[static_cast<size_t>(flow[i]->index)] = r;
    }
  return fill;
}

// Empty when every cell and list of the board says what the model says.
std::string CheckMirror(const Board& board) {
  // Differences are collected instead of returning at the first, so one failure message shows them
  // all.
  std::ostringstream bad;
  const BoardModel& m = board.model();
  for (const Cell* c : board.cells) {
    const CellState& s = m.cell(c->index);
    if (c->roadFill() != s.roadFill || c->Pair() != s.pair || c->CellType() != s.type)
      bad << "cell " << c->index << " shows " << int(c->roadFill()) << "/" << c->Pair() << "/" << int(c->CellType())
          << ", the model has " << int(s.roadFill) << "/" << s.pair << "/" << int(s.type) << "; ";
    if (c->_roadFill_bak != s.roadFillBak || c->_pair_bak != s.pairBak || c->_type_bak != s.typeBak)
      bad << "cell " << c->index << " keeps another backup than the model; ";
    if (c->showingHint != s.showingHint) bad << "cell " << c->index << " disagrees on its hint; ";
  }
  // The board's lists hold cell pointers and the model's hold indices, so the pointers are turned
  // into indices to compare both content and order.
  auto indices = [](const std::vector<Cell*>& list) {
    std::vector<int32_t> out;
    for (const Cell* c : list) out.push_back(c->index);
    return out;
  };
  for (size_t k = 0; k < board.pairList.size(); ++k)
    if (indices(board.pairList[k]) != m.flows()[k]) bad << "flow " << k + 1 << " differs from the model; ";
  if (indices(board.restoreList) != m.restoreList()) bad << "the restore stack differs from the model; ";
  // The board's moveBeganCell is a pointer and the model's an index, with -1 standing for null.
  if (board.activePair != m.activePair() || board.didCut != m.didCut() || board.continuousPair != m.continuousPair() ||
      board.activePairOrder != m.activePairOrder() ||
      (board.moveBeganCell ? board.moveBeganCell->index : -1) != m.moveBeganCell())
    bad << "the gesture fields differ from the model; ";
  // Both must agree on whether a flow is active. If one is, the pointer must be the active pair's
  // own list and not an equal one: for activePair 2 that is &pairList[1].
  if ((board.activePairList != nullptr) != (m.activeFlow() != nullptr) ||
      (board.activePairList && board.activePairList != &board.pairList[static_cast<size_t>(board.activePair) - 1]))
    bad << "the active flow is not the active pair's; ";
  return bad.str();
}

}  // namespace board_test
