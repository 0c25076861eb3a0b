// Gesture script text: parsing and formatting back (replay is in gesture_replay.cpp).
#include "core/gesture_script.h"

#include <charconv>

#include "base/double_text.h"
#include <cmath>
#include <utility>

namespace {

// Turns script text into events and events back into text. ParseGestureScript cuts the text into
// words and, at each ';' or line end, hands the collected words to ParseCommand, which picks the
// kind by the first word and lets a helper read the arguments into the new event. The first fault
// ends the parse and carries its line and column. Formatting writes the same grammar and looks
// keys up in the same name table, so both directions must change together. Tokens are views into
// the caller's text, which has to outlive the parse.
struct Token {
  std::string_view text;
  // 1-based and counted in bytes, so a tab or each byte of a UTF-8 character moves it by one.
  int column = 0;
};

// Records the first fault of a parse; returns false so a caller can `return Fail(...)`.
bool Fail(GestureScriptError& fault, int line, int column, const std::string& what) {
  fault = MakeGestureScriptError(line, column, what);
  return false;
}

std::string Quoted(std::string_view word) { return std::string(1, '\'').append(word).append(1, '\''); }

// Reads a place for press, drag and the view commands. The whole word must be a number: "12x"
// stops early and is refused, and "3000000000" overflows int32_t. Negative numbers are refused
// too, so the sentinels -1 and -2 can be written only as 'board' and 'none'. Whether the board has
// that cell isn't checked here.
bool ParseTarget(const Token& t, int line, std::string_view verb, int32_t& out, GestureScriptError& fault) {
  if (t.text == "board") return out = GestureEvent::kBoard, true;
  if (t.text == "none") return out = GestureEvent::kNothing, true;
  int32_t value = 0;
  auto [end, ec] = std::from_chars(t.text.data(), t.text.data() + t.text.size(), value);
  if (ec != std::errc() || end != t.text.data() + t.text.size() || value < 0)
    return Fail(fault, line, t.column,
                Quoted(verb).append(" needs a cell index, 'board' or 'none', not ").append(Quoted(t.text)));
  out = value;
  return true;
}

// The finite test can't be dropped in favour of the sign test: NaN <= 0 is false, so NaN would
// pass as positive. `out` changes only on success.
bool ParseNumber(const Token& t, int line, std::string_view verb, std::string_view what, bool positive, double& out,
                 GestureScriptError& fault) {
  double value = 0;
  if (!base::ParseDouble(t.text, value) || !std::isfinite(value) || (positive && value <= 0))
    return Fail(fault, line, t.column,
                Quoted(verb).append(" needs ").append(what).append(", not ").append(Quoted(t.text)));
  out = value;
  return true;
}

// zoom LEVEL [CELL] | pan DX DY | wheel NOTCHES [ctrl] [shift] [alt] [CELL] | pinch FACTOR [CELL]
bool ParseViewCommand(const std::vector<Token>& words, int line, GestureEvent& e, GestureScriptError& fault) {
  const std::string_view verb = words[0].text;
  if (words.size() < 2) return Fail(fault, line, words[0].column, Quoted(verb).append(" needs an argument"));
  // The field's default of 0 would mean cell 0, so a command without a cell needs this to act
  // about the view's centre.
  e.cell = GestureEvent::kBoard;
  // Index of the first word not yet used; 2 skips the verb and its one number.
  size_t next = 2;
  if (verb == "zoom") {
    e.kind = GestureEvent::Kind::Zoom;
    if (!ParseNumber(words[1], line, verb, "a zoom level > 0", true, e.value, fault)) return false;
  } else if (verb == "pinch") {
    e.kind = GestureEvent::Kind::Pinch;
    if (!ParseNumber(words[1], line, verb, "a spread factor > 0", true, e.value, fault)) return false;
  } else if (verb == "pan") {
    e.kind = GestureEvent::Kind::Pan;
    if (words.size() < 3) return Fail(fault, line, words[0].column, "'pan' needs two numbers of pixels");
    if (!ParseNumber(words[1], line, verb, "a number of pixels", false, e.dx, fault) ||
        !ParseNumber(words[2], line, verb, "a number of pixels", false, e.dy, fault))
      return false;
    next = 3;
  } else {
    // ParseCommand sends just four verbs here, so what remains is wheel.
    e.kind = GestureEvent::Kind::Wheel;
    if (!ParseNumber(words[1], line, verb, "a number of notches", false, e.value, fault)) return false;
    for (; next < words.size(); ++next) {
      const std::string_view m = words[next].text;
      bool* flag = m == "ctrl"    ? &e.modifiers.ctrl
                   : m == "shift" ? &e.modifiers.shift
                   : m == "alt"   ? &e.modifiers.alt
                                  : nullptr;
      // The first word that isn't a modifier is left for the cell below. In "wheel 1 ctrl 13"
      // `next` goes from 2 to 3 and "13" is read as the cell; in "wheel 1 13 ctrl" the loop stops
      // at once and "ctrl" ends up as an unexpected word.
      if (!flag) break;
      *flag = true;
    }
  }
  // Pan takes no cell, so a third number after it falls through to the "unexpected" error.
  if (e.kind != GestureEvent::Kind::Pan && next < words.size()) {
    if (!ParseTarget(words[next], line, verb, e.cell, fault)) return false;
    // ParseTarget accepts 'none' for press and drag, but a view command needs a point to act
    // about.
    if (e.cell == GestureEvent::kNothing)
      return Fail(fault, line, words[next].column, Quoted(verb).append(" needs a place on the board"));
    ++next;
  }
  if (next < words.size())
    return Fail(fault, line, words[next].column, "unexpected " + Quoted(words[next].text) + " after " + Quoted(verb));
  return true;
}

// Unlike a zoom level, a wait of 0 is accepted.
bool ParseSeconds(const Token& t, int line, double& out, GestureScriptError& fault) {
  double value = 0;
  if (!base::ParseDouble(t.text, value) || !std::isfinite(value) || value < 0)
    return Fail(fault, line, t.column, "'wait' needs a number of seconds >= 0, not " + Quoted(t.text));
  out = value;
  return true;
}

// Read by name in ParseKey and by key in GestureKeyName. A new entry also belongs in ParseKey's
// error text, which spells the names out by hand.
constexpr std::pair<std::string_view, eng::Key> kKeyNames[] = {
    {"left", eng::Key::Left},   {"right", eng::Key::Right}, {"up", eng::Key::Up},       {"down", eng::Key::Down},
    {"space", eng::Key::Space}, {"enter", eng::Key::Enter}, {"back", eng::Key::Back},   {"h", eng::Key::H},
    {"r", eng::Key::R},         {"plus", eng::Key::Plus},   {"minus", eng::Key::Minus}, {"zero", eng::Key::Zero},
    {"z", eng::Key::Z},         {"y", eng::Key::Y}};

// A key name, then the modifiers held with it ("key z ctrl", "key z ctrl shift").
bool ParseKey(const std::vector<Token>& words, int line, GestureEvent& e, GestureScriptError& fault) {
  // ParseCommand has already checked that a second word exists.
  const Token& t = words[1];
  bool known = false;
  for (const auto& [name, key] : kKeyNames)
    if (t.text == name) {
      e.key = key;
      known = true;
    }
  if (!known)
    return Fail(fault, line, t.column,
                "'key' needs left, right, up, down, space, enter, back, h, r, plus, minus, zero, z or y, not " +
                    Quoted(t.text));
  // Modifiers may come in any order, and a repeated one just sets its flag again.
  for (size_t i = 2; i < words.size(); ++i) {
    const std::string_view m = words[i].text;
    bool* flag = m == "ctrl"    ? &e.modifiers.ctrl
                 : m == "shift" ? &e.modifiers.shift
                 : m == "alt"   ? &e.modifiers.alt
                                : nullptr;
    if (!flag)
      return Fail(fault, line, words[i].column,
                  "unexpected " + Quoted(m) + " after 'key' (a modifier is ctrl, shift or alt)");
    *flag = true;
  }
  return true;
}

bool ParseCommand(const std::vector<Token>& words, int line, GestureEvent& e, GestureScriptError& fault) {
  e.line = line;
  e.column = words[0].column;
  const std::string_view verb = words[0].text;
  // Number of words the command must have, verb included; end and release keep 1.
  size_t want = 1;
  if (verb == "zoom" || verb == "pan" || verb == "wheel" || verb == "pinch")
    return ParseViewCommand(words, line, e, fault);
  if (verb == "press" || verb == "drag") {
    e.kind = verb == "press" ? GestureEvent::Kind::Press : GestureEvent::Kind::Drag;
    want = 2;
  } else if (verb == "wait") {
    e.kind = GestureEvent::Kind::Wait;
    want = 2;
  } else if (verb == "key") {
    e.kind = GestureEvent::Kind::Key;
    if (words.size() < 2) return Fail(fault, line, words[0].column, "'key' needs an argument");
    return ParseKey(words, line, e, fault);
  } else if (verb == "end") {
    e.kind = GestureEvent::Kind::End;
  } else if (verb == "release") {
    e.kind = GestureEvent::Kind::Release;
  } else {
    return Fail(fault, line, words[0].column, "unknown command " + Quoted(verb));
  }
  if (words.size() < want) return Fail(fault, line, words[0].column, Quoted(verb).append(" needs an argument"));
  // words[want] is the first surplus word: "press 3 4" has three words where two are wanted, so
  // the error points at the "4".
  if (words.size() > want)
    return Fail(fault, line, words[want].column, "unexpected " + Quoted(words[want].text) + " after " + Quoted(verb));
  // Wait also wants two words, so it has to be handled before the target branch.
  if (e.kind == GestureEvent::Kind::Wait) return ParseSeconds(words[1], line, e.seconds, fault);
  if (want == 2) return ParseTarget(words[1], line, verb, e.cell, fault);
  return true;
}

// '\r' counts as blank so that text with CRLF line ends parses the same.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

std::string_view GestureKeyName(eng::Key key) {
  for (const auto& [name, k] : kKeyNames)
    if (k == key) return name;
  return "";
}

GestureScriptError MakeGestureScriptError(int line, int column, const std::string& what) {
  return {line, column, "gesture script " + std::to_string(line) + ":" + std::to_string(column) + ": " + what};
}

GestureScriptResult ParseGestureScript(std::string_view text) {
  GestureScript script;
  std::vector<Token> words;
  GestureScriptError fault;
  int line = 1, column = 1;
  bool comment = false;
  auto finish = [&] {
    bool fine = true;
    // No words, as on a blank line or between ";;", means no event. The event is appended before
    // it is parsed; on a fault the whole script is dropped, so a half-filled one never gets out.
    if (!words.empty()) fine = ParseCommand(words, line, script.events.emplace_back(), fault);
    words.clear();
    return fine;
  };
  // Runs one step past the end, where a made-up '\n' closes a last command that has no line break.
  for (size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : '\n';
    if (c == '\n') {
      // Must run before `line` advances, since the command belongs to the line just ended.
      if (!finish()) return GestureScriptResult::Fail(std::move(fault));
      comment = false;
      ++line;
      column = 1;
      continue;
    }
    // Inside a comment a ';' ends nothing; only the line break does.
    if (comment) {
      ++column;
      continue;
    }
    if (c == '#') {
      comment = true;
    } else if (c == ';') {
      if (!finish()) return GestureScriptResult::Fail(std::move(fault));
    } else if (!IsBlank(c)) {
      const size_t start = i;
      const int startColumn = column;
      // Stops on the word's last character, because the loop header and the ++column below step
      // past it. For "drag 12" the first word starts at column 1 and leaves column at 4, the blank
      // is 5 and "12" starts at 6.
      while (i + 1 < text.size() && !IsBlank(text[i + 1]) && text[i + 1] != ';' && text[i + 1] != '#' &&
             text[i + 1] != '\n') {
        ++i;
        ++column;
      }
      words.push_back({text.substr(start, i - start + 1), startColumn});
    }
    ++column;
  }
  return script;
}

// Shortest text that parses back to the same double: a stream's 6 digits would change long waits.
static std::string Shortest(double v) { return base::ShortestDouble(v); }

// Modifiers are written in the fixed order ctrl, shift, alt, whatever order the text had.
std::string FormatGestureEvent(const GestureEvent& e) {
  auto target = [&] {
    if (e.cell == GestureEvent::kBoard) return std::string("board");
    if (e.cell == GestureEvent::kNothing) return std::string("none");
    return std::to_string(e.cell);
  };
  // The view commands default to the view's centre.
  auto at = [&] { return e.cell == GestureEvent::kBoard ? std::string() : " " + target(); };
  switch (e.kind) {
    case GestureEvent::Kind::Press:
      return "press " + target();
    case GestureEvent::Kind::Drag:
      return "drag " + target();
    case GestureEvent::Kind::End:
      return "end";
    case GestureEvent::Kind::Release:
      return "release";
    case GestureEvent::Kind::Key:
      return "key " + std::string(GestureKeyName(e.key)) + (e.modifiers.ctrl ? " ctrl" : "") +
             (e.modifiers.shift ? " shift" : "") + (e.modifiers.alt ? " alt" : "");
    case GestureEvent::Kind::Wait:
      return "wait " + Shortest(e.seconds);
    case GestureEvent::Kind::Zoom:
      return "zoom " + Shortest(e.value) + at();
    case GestureEvent::Kind::Pinch:
      return "pinch " + Shortest(e.value) + at();
    case GestureEvent::Kind::Pan:
      return "pan " + Shortest(e.dx) + " " + Shortest(e.dy);
    // Modifiers go before the cell, because the parser stops looking for them at the first other
    // word.
    case GestureEvent::Kind::Wheel:
      return "wheel " + Shortest(e.value) + (e.modifiers.ctrl ? " ctrl" : "") + (e.modifiers.shift ? " shift" : "") +
             (e.modifiers.alt ? " alt" : "") + at();
  }
  // Reached only if `kind` holds a value outside the enum.
  return "";
}

// Comments and layout are lost, and positions change on reparsing: in "press 0; end" the end stood
// at 1:10, after formatting it stands at 2:1.
std::string FormatGestureScript(const GestureScript& script) {
  std::string out;
  for (const GestureEvent& e : script.events) out += FormatGestureEvent(e) + "\n";
  return out;
}
