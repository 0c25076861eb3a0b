// Loads pack stages and fixture grids for the benchmarks.
#include "bench_boards.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "grid_text.h"
#include "pack_plan.h"
#include "stage_text.h"

namespace stagegen::bench {

namespace {

// Turns stage files and fixture grids under the source directory into puzzles. Both kinds of
// loader get their text through Read, which throws when a file cannot be opened, so a missing
// board stops the run instead of shrinking the set.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

Puzzle Stage(int n) {
  const auto read =
      ReadStageText(Read(std::string(TETHER_SOURCE_DIR) + "/assets/Stage/stage_" + std::to_string(n) + ".txt"));
  // std::get throws if the reader returned an error instead of a stage.
  const StageText& st = std::get<StageText>(read);
  return PuzzleOf(st.size, st.size, Solution{st.lines});
}

}  // namespace

std::vector<Puzzle> PackBoards(int size) {
  std::vector<Puzzle> out;
  for (int s = 1; s <= kStages; ++s)
    if (SlotOf(s).size == size) out.push_back(Stage(s));
  return out;
}

std::vector<Puzzle> AllPackBoards() {
  std::vector<Puzzle> out;
  for (int s = 1; s <= kStages; ++s) out.push_back(Stage(s));
  return out;
}

Puzzle FixtureBoard(const std::string& name) {
  const auto read = ReadGrid(Read(std::string(TETHER_SOURCE_DIR) + "/bench/stagegen/boards/" + name + ".txt"));
  if (auto* e = std::get_if<TextError>(&read)) throw std::runtime_error(e->Format(name));
  return std::get<Puzzle>(read);
}

}  // namespace stagegen::bench
