// Script parsing and replay on the model, and the board's invariants checked from the model's state.
#include "model_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <sstream>

#include "model/pair_palette.h"

namespace model_test {

// Turns a short text script into gesture events, replays them on a board model or a play session,
// and checks the resulting board independently of the model's own bookkeeping. Text becomes a list
// of events, Apply maps one event to one call, and Play runs the list and hands back the last
// change. MakeModel and StartSession supply the board to play on. The two checkers walk the
// model's flows afresh and compare what they derive with the stored cell state. Problems are
// reported as non-fatal test failures or as text, so a caller carries on after them.
std::vector<ModelEvent> ParseScript(std::string_view text) {
  std::vector<ModelEvent> out;
  std::string all{text};
  // Newlines become semicolons, so one separator search serves both one-line scripts and the
  // line-per-event text of FormatScript.
  for (char& c : all)
    if (c == ';' || c == '\n') c = ';';
  size_t pos = 0;
  while (pos <= all.size()) {
    size_t next = all.find(';', pos);
    if (next == std::string::npos) next = all.size();
    std::istringstream words(all.substr(pos, next - pos));
    // Moved on before the blank check below, because the continue there would otherwise search the
    // same piece for ever. After the last piece pos is size + 1, which ends the loop.
    pos = next + 1;
    std::string verb, arg;
    if (!(words >> verb)) continue;
    words >> arg;
    ModelEvent e;
    if (verb == "end") {
      e.kind = ModelEvent::Kind::End;
    } else if (verb == "undo") {
      e.kind = ModelEvent::Kind::Undo;
    } else if (verb == "redo") {
      e.kind = ModelEvent::Kind::Redo;
    } else if (verb == "release") {
      e.kind = ModelEvent::Kind::Release;
    } else if (verb == "press" || verb == "drag" || verb == "hint") {
      e.kind = verb == "press" ? ModelEvent::Kind::Press : verb == "drag" ? ModelEvent::Kind::Drag : ModelEvent::Kind::Hint;
      // "board" and "none" leave the cell at its default of -1. A missing argument is an empty
      // word, which from_chars rejects, so a bare "press" fails the test.
      if (arg != "board" && arg != "none") {
        int v = 0;
        auto [p, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), v);
        // The whole word must be a number, so "5x" is refused. Range is not checked here: "99" and
        // "-3" pass through, which lets tests aim off the board.
        if (ec != std::errc() || p != arg.data() + arg.size()) {
          ADD_FAILURE() << "script: '" << verb << " " << arg << "' names no cell";
          return out;
        }
        e.cell = v;
      }
    } else {
      ADD_FAILURE() << "script: unknown command '" << verb << "'";
      return out;
    }
    out.push_back(e);
  }
  return out;
}

// Writes one command per line in a form ParseScript reads back. Every negative cell is written as
// "board", so -3 returns as -1.
std::string FormatScript(const std::vector<ModelEvent>& events) {
  std::string out;
  for (const ModelEvent& e : events) {
    switch (e.kind) {
      case ModelEvent::Kind::Press: out += "press "; break;
      case ModelEvent::Kind::Drag: out += "drag "; break;
      case ModelEvent::Kind::Hint: out += "hint "; break;
      // The continue belongs to the for loop, not the switch, and skips the cell that is appended
      // below for press, drag and hint.
      case ModelEvent::Kind::End: out += "end\n"; continue;
      case ModelEvent::Kind::Release: out += "release\n"; continue;
      case ModelEvent::Kind::Undo: out += "undo\n"; continue;
      case ModelEvent::Kind::Redo: out += "redo\n"; continue;
    }
    out += (e.cell >= 0 ? std::to_string(e.cell) : std::string("board")) + "\n";
  }
  return out;
}

const BoardChange& Apply(BoardModel& model, const ModelEvent& e) {
  // The function returns a reference, so the empty change has to outlive the call.
  static const BoardChange kNothing;
  switch (e.kind) {
    case ModelEvent::Kind::Press: return model.Press(e.cell);
    case ModelEvent::Kind::Drag: return model.DragTo(e.cell);
    case ModelEvent::Kind::End: return model.EndDrag();
    case ModelEvent::Kind::Hint:
      // The guard matters because -1 cast to size_t would become a huge line index. ChooseHint's
      // result is dropped and the caller gets the empty change.
      if (e.cell >= 0) model.ChooseHint({static_cast<size_t>(e.cell)});
      break;
    case ModelEvent::Kind::Release:
    case ModelEvent::Kind::Undo:
    case ModelEvent::Kind::Redo: break;
  }
  return kNothing;
}

const BoardChange& Apply(PlaySession& session, const ModelEvent& e) {
  static const BoardChange kNothing;
  switch (e.kind) {
    case ModelEvent::Kind::Press: return session.Press(e.cell);
    case ModelEvent::Kind::Drag: return session.MoveTo(e.cell);
    // The names cross over here: the script's "end" is the session's Release, while the script's
    // "release" does nothing.
    case ModelEvent::Kind::End: return session.Release();
    case ModelEvent::Kind::Undo: return session.Undo();
    case ModelEvent::Kind::Redo: return session.Redo();
    case ModelEvent::Kind::Hint:
      if (e.cell >= 0) session.Hint({static_cast<size_t>(e.cell)});
      break;
    case ModelEvent::Kind::Release: break;
  }
  return kNothing;
}

BoardChange Play(PlaySession& session, std::string_view script) {
  BoardChange last;
  // Each change is copied out of the returned reference, so the result does not depend on later
  // calls. An empty script yields a default BoardChange.
  for (const ModelEvent& e : ParseScript(script)) last = Apply(session, e);
  return last;
}

void StartSession(PlaySession& session, std::string_view stageText, int32_t stageNumber) {
  const StageDataResult parsed = ParseStageText(stageText, "test");
  if (!parsed) {
    ADD_FAILURE() << parsed.error();
    return;
  }
  // A copy, because the parsed result is const and the stage number still has to be set.
  StageData stage = *parsed;
  stage.stage = stageNumber;
  EXPECT_EQ(session.Start(stage, kPairPaletteSize), "");
}

BoardChange Play(BoardModel& model, std::string_view script) {
  BoardChange last;
  for (const ModelEvent& e : ParseScript(script)) last = Apply(model, e);
  return last;
}

BoardModel MakeModel(std::string_view stageText, int32_t stageNumber) {
  BoardModel model;
  const StageDataResult parsed = ParseStageText(stageText, "test");
  if (!parsed) {
    ADD_FAILURE() << parsed.error();
    // ADD_FAILURE does not stop the test, so the caller receives a model that was never reset.
    return model;
  }
  StageData stage = *parsed;
  stage.stage = stageNumber;
  const std::string fault = model.Reset(stage, kPairPaletteSize);
  EXPECT_EQ(fault, "");
  return model;
}

// Each step marks two cells, the one left and the one entered. For 0, 5, 10 on a board five wide,
// 5 gets Top from the first step and Bottom from the second.
std::vector<CellRoad> CanonicalFill(const BoardModel& model) {
  std::vector<CellRoad> fill(static_cast<size_t>(model.cellCount()), CellRoad::None);
  const int32_t n = model.boardSize();
  for (const auto& flow : model.flows())
    for (size_t i = 0; i + 1 < flow.size(); ++i) {
      fill[static_cast<size_t>(flow[i])] |= BoardModel::SideFacing(flow[i], flow[i + 1], n);
      fill[static_cast<size_t>(flow[i + 1])] |= BoardModel::SideFacing(flow[i + 1], flow[i], n);
    }
  return fill;
}

namespace {

// Faults found so far; the text is only built when something is wrong.
struct Faults {
  std::string text;
  template <class... Parts>
  void Add(const Parts&... parts) {
    std::ostringstream out;
    (out << ... << parts);
    text += out.str() + "; ";
  }
};

}  // namespace

std::string CheckInvariants(const BoardModel& model) {
  Faults bad;
  const int32_t n = model.boardSize();
  const StageData& stage = model.stage();
  const size_t count = static_cast<size_t>(model.cellCount());
  // Scratch kept between calls: the soak checks after every one of a million events.
  thread_local std::vector<int> flowOf, endOf;
  thread_local std::vector<CellRoad> canonical;
  thread_local std::vector<uint8_t> stacked;
  // Pairs are stored from 1, so 0 means that no flow or end point has claimed the cell.
  flowOf.assign(count, 0);
  endOf.assign(count, 0);
  canonical.assign(count, CellRoad::None);
  stacked.assign(count, 0);
  int linked = 0;
  for (size_t k = 0; k < model.flows().size(); ++k) {
    const int pair = static_cast<int>(k) + 1;
    const auto& flow = model.flows()[k];
    for (size_t i = 0; i < flow.size(); ++i) {
      const size_t c = static_cast<size_t>(flow[i]);
      // Also catches a cell that appears twice in one flow, which is then reported with the same
      // pair number twice.
      if (flowOf[c] != 0) bad.Add("cell ", c, " is in flows ", flowOf[c], " and ", pair);
      flowOf[c] = pair;
      if (model.cell(flow[i]).pair != pair) bad.Add("cell ", c, " in flow ", pair, " carries another pair");
      if (i > 0) {
        const CellRoad toNext = BoardModel::SideFacing(flow[i - 1], flow[i], n);
        // SideFacing gives None when two cells are not neighbours, so this finds a jump or a
        // repeated cell in a flow.
        if (toNext == CellRoad::None) bad.Add("flow ", pair, " steps from ", flow[i - 1], " to ", c);
        canonical[static_cast<size_t>(flow[i - 1])] |= toNext;
        canonical[c] |= BoardModel::SideFacing(flow[i], flow[i - 1], n);
      }
      // The previous cell is at index 1 or later here, so an end point there is not the start and
      // the flow should have stopped on it.
      if (i > 1 && model.cell(flow[i - 1]).type == CellKind::Point) bad.Add("flow ", pair, " runs on past an end point");
    }
    if (!flow.empty()) {
      if (flow.front() != stage.lines[k].front() && flow.front() != stage.lines[k].back())
        bad.Add("flow ", pair, " starts at ", flow.front(), ", not an end point");
      if (flow.size() >= 2 && flow.back() == flow.front()) bad.Add("flow ", pair, " ends where it starts");
      // The same test for a linked pair as in RecountFromScratch: at least two cells with an end
      // point at both ends.
      if (flow.size() >= 2 && model.cell(flow.front()).type == CellKind::Point &&
          model.cell(flow.back()).type == CellKind::Point)
        ++linked;
    }
  }
  for (size_t k = 0; k < stage.lines.size(); ++k)
    for (int32_t e : {stage.lines[k].front(), stage.lines[k].back()}) endOf[static_cast<size_t>(e)] = int(k) + 1;
  bool empty = false;
  for (size_t i = 0; i < count; ++i) {
    const CellState& c = model.cell(static_cast<int32_t>(i));
    // End points keep their pair even when undrawn, so in a sound board a 0 can come from road
    // cells alone.
    empty = empty || c.pair == 0;
    if (endOf[i]) {
      if (c.type != CellKind::Point || c.pair != endOf[i]) bad.Add("end point ", i, " lost its pair");
    } else if (c.type != CellKind::Road) {
      // Together with the pair check in the flow loop this ties both directions: a flow's cells
      // carry its pair, and a road cell with a pair lies in that flow.
      bad.Add("cell ", i, " became an end point");
    } else if (c.pair < 0 || (c.pair > 0 && flowOf[i] != c.pair)) {
      bad.Add("road ", i, " carries pair ", c.pair, " outside its flow");
    }
    // Cells outside every flow have None as their canonical drawing, so segments left behind by a
    // cut show up here.
    if (c.roadFill != canonical[i])
      bad.Add("cell ", i, " draws ", int(c.roadFill), " instead of ", int(canonical[i]));
  }
  for (int32_t c : model.restoreList()) {
    if (stacked[static_cast<size_t>(c)]) bad.Add("cell ", c, " is twice on the restore stack");
    stacked[static_cast<size_t>(c)] = 1;
  }
  if (model.activePair() == 0 && !model.restoreList().empty()) bad.Add("a restore stack outlives its gesture");
  // Checked one way: a finished board must be linked and full, but a full board that is not marked
  // finished is not reported.
  if (model.finished() && (linked != static_cast<int>(stage.lines.size()) || empty))
    bad.Add("finished with a pair unlinked or a cell empty");
  return bad.text;
}

Recount RecountFromScratch(const BoardModel& model) {
  Recount r;
  for (size_t k = 0; k < model.flows().size(); ++k) {
    const auto& flow = model.flows()[k];
    if (flow.size() < 2 || model.cell(flow.front()).type != CellKind::Point ||
        model.cell(flow.back()).type != CellKind::Point)
      continue;
    ++r.flowCount;
    const int32_t pair = static_cast<int32_t>(k) + 1;
    // Needs the gesture still open, since the drag end sets the active pair back to 0.
    if (pair == model.activePair()) r.pairsLinked.push_back(pair);
    const auto& line = model.stage().lines[k];
    bool same = flow.size() == line.size();
    // Compares the cells and not their order, so a flow drawn from 22 back to 0 still matches a
    // line listed from 0. Equal length alone is not enough: 0,5,10,15,16,21,22 has as many cells
    // as the solution through 20.
    for (int32_t c : flow) same = same && std::find(line.begin(), line.end(), c) != line.end();
    if (model.cell(flow.front()).showingHint && same) r.hintsOnSolution.push_back(pair);
  }
  return r;
}

}  // namespace model_test
