// Parser of the scripted-run format described in script.h.
#include <algorithm>
#include "engine/platform/headless/script.h"

#include <charconv>
#include <cmath>

#include "engine/screen.h"

namespace eng::headless {

namespace {

// Turns script text into a list of checked commands, or into one error with its line and column.
// ParseScript cuts the text into lines and Tokenize cuts each line into words; ParseLine then
// picks a branch by the first word and reads the arguments through a LineParser, which carries the
// tokens and the first fault found. Tokens are views into the caller's text, so that text must
// outlive the parse, while finished commands hold their own copies. CanvasToScreen stands apart
// and maps script coordinates to window pixels.
struct Token {
  std::string_view text;
  int column = 0;
};

// Splits on blanks; a '#' outside a token starts a comment.
std::vector<Token> Tokenize(std::string_view line) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    // A '#' also ends the token before it, so "wait 1#x" yields "wait" and "1".
    if (c == '#') break;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '#') ++i;
    // Columns count from 1 while start counts from 0, hence the added one.
    out.push_back({line.substr(start, i - start), static_cast<int>(start) + 1});
  }
  return out;
}

// The state of one line while it is parsed. The readers return an empty result after recording a
// fault, so a caller only has to return when it gets one.
struct LineParser {
  int line;
  int endColumn;  // where a missing argument is reported
  std::vector<Token> tokens;
  std::optional<ScriptError> error;

  void Fail(int column, std::string message) {
    // The first fault wins; a later one on the same line must not replace it.
    if (!error) error = ScriptError{line, column, std::move(message)};
  }

  // The pointer leads into tokens, so it holds only while that vector is left unchanged. Token 0
  // is the command word, so arguments start at 1.
  const Token* Arg(size_t i, const char* what) {
    if (i < tokens.size()) return &tokens[i];
    Fail(endColumn, std::string("missing ") + what);
    return nullptr;
  }

  std::optional<double> Number(size_t i, const char* what, double lo, double hi) {
    const Token* t = Arg(i, what);
    if (!t) return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(t->text.data(), t->text.data() + t->text.size(), v);
    // The whole token must be used up, so "12px" fails. from_chars also accepts "inf" and "nan",
    // which isfinite turns away before the range check, where a NaN would pass both comparisons.
    if (ec != std::errc() || end != t->text.data() + t->text.size() || !std::isfinite(v)) {
      Fail(t->column, std::string(what) + " must be a number, got '" + std::string(t->text) + "'");
      return std::nullopt;
    }
    if (v < lo || v > hi) {
      Fail(t->column,
           std::string(what) + " must be within " + Trim(lo) + ".." + Trim(hi) + ", got " + std::string(t->text));
      return std::nullopt;
    }
    return v;
  }

  template <class Int>
  std::optional<Int> Integer(size_t i, const char* what, Int lo, Int hi) {
    const Token* t = Arg(i, what);
    if (!t) return std::nullopt;
    Int v{};
    auto [end, ec] = std::from_chars(t->text.data(), t->text.data() + t->text.size(), v);
    // Checked before the general failure so that a number too big for Int gets the range message:
    // 99999999999 read as an int is reported as out of range, while "3.5" stops at the dot and
    // falls through to "must be a whole number".
    if (ec == std::errc::result_out_of_range ||
        (ec == std::errc() && end == t->text.data() + t->text.size() && (v < lo || v > hi))) {
      Fail(t->column, std::string(what) + " must be within " + std::to_string(lo) + ".." + std::to_string(hi) +
                          ", got " + std::string(t->text));
      return std::nullopt;
    }
    if (ec != std::errc() || end != t->text.data() + t->text.size()) {
      Fail(t->column, std::string(what) + " must be a whole number, got '" + std::string(t->text) + "'");
      return std::nullopt;
    }
    return v;
  }

  // Reads two tokens, i and i + 1, so a following argument starts at i + 2. Both edges of the
  // canvas are allowed.
  std::optional<glm::vec2> Point(size_t i) {
    auto x = Number(i, "x", 0, Screen::kReferenceWidth);
    if (!x) return std::nullopt;
    auto y = Number(i + 1, "y", 0, Screen::kReferenceHeight);
    if (!y) return std::nullopt;
    return glm::vec2(static_cast<float>(*x), static_cast<float>(*y));
  }

  // ctrl, shift and alt from token `from` to the end of the line; false (with the fault said) on another word.
  bool Modifiers(size_t from, eng::Modifiers& held) {
    for (size_t i = from; i < tokens.size(); ++i) {
      const Token& m = tokens[i];
      bool* flag = m.text == "ctrl"    ? &held.ctrl
                   : m.text == "shift" ? &held.shift
                   : m.text == "alt"   ? &held.alt
                                       : nullptr;
      if (!flag) {
        Fail(m.column, "unknown modifier '" + std::string(m.text) + "' (ctrl, shift or alt)");
        return false;
      }
      *flag = true;
    }
    return true;
  }

  // Reports the first token past the command's own; count includes the command word.
  void NoMoreThan(size_t count) {
    if (tokens.size() > count) Fail(tokens[count].column, "unexpected '" + std::string(tokens[count].text) + "'");
  }

  // to_string gives six decimals, so 1080 comes out as "1080.000000" and is cut to "1080". The dot
  // stops the zero loop, which keeps the zeros of the whole part: "0.000000" becomes "0".
  static std::string Trim(double v) {
    std::string s = std::to_string(v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }
};

// Accepts 1 to 100 characters. Shot joins the name to the output folder and adds ".png", so no
// slash or backslash may appear; the ban on a leading dot also rules out "..". A dot further in is
// fine, as in "menu.open".
bool ValidShotName(std::string_view name) {
  if (name.empty() || name.size() > 100 || name.front() == '.') return false;
  for (char c : name) {
    bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

// Needs at least one token, which ParseScript ensures by skipping blank lines. Every early empty
// return follows a recorded fault, and ParseScript relies on that when it dereferences the result.
std::optional<ScriptCommand> ParseLine(LineParser& p) {
  using Kind = ScriptCommand::Kind;
  ScriptCommand cmd;
  cmd.line = p.line;
  const Token& head = p.tokens[0];
  std::string_view word = head.text;
  // The number of tokens the command uses, its own word included. Each branch that takes arguments
  // sets it, and NoMoreThan rejects whatever is left over.
  size_t argc = 1;
  if (word == "down" || word == "move" || word == "up") {
    cmd.kind = word == "down" ? Kind::Down : word == "move" ? Kind::Move : Kind::Up;
    auto pt = p.Point(1);
    if (!pt) return std::nullopt;
    cmd.from = cmd.to = *pt;
    argc = 3;
  } else if (word == "drag" || word == "middle") {
    cmd.kind = word == "drag" ? Kind::Drag : Kind::Middle;
    auto a = p.Point(1);
    if (!a) return std::nullopt;
    auto b = p.Point(3);
    if (!b) return std::nullopt;
    // At least one step is required because playback divides by the step count.
    auto steps = p.Integer<int>(5, "steps", 1, 10000);
    if (!steps) return std::nullopt;
    cmd.from = *a;
    cmd.to = *b;
    cmd.steps = *steps;
    argc = 6;
  } else if (word == "pinch") {
    cmd.kind = Kind::Pinch;
    auto c = p.Point(1);
    if (!c) return std::nullopt;
    // A spread starts at 1, so the two fingers never begin or end on the same point.
    auto d1 = p.Number(3, "first spread", 1, Screen::kReferenceHeight);
    if (!d1) return std::nullopt;
    auto d2 = p.Number(4, "last spread", 1, Screen::kReferenceHeight);
    if (!d2) return std::nullopt;
    auto steps = p.Integer<int>(5, "steps", 1, 10000);
    if (!steps) return std::nullopt;
    cmd.from = cmd.to = *c;
    cmd.spread[0] = static_cast<float>(*d1);
    cmd.spread[1] = static_cast<float>(*d2);
    cmd.steps = *steps;
    argc = 6;
  } else if (word == "hover") {
    cmd.kind = Kind::Hover;
    auto pt = p.Point(1);
    if (!pt) return std::nullopt;
    cmd.from = cmd.to = *pt;
    argc = 3;
  } else if (word == "key") {
    static constexpr std::pair<std::string_view, Key> kKeys[] = {{"back", Key::Back},
                                                                 {"space", Key::Space},
                                                                 {"enter", Key::Enter},
                                                                 {"tab", Key::Tab},
                                                                 {"f11", Key::F11},
                                                                 {"left", Key::Left},
                                                                 {"right", Key::Right},
                                                                 {"up", Key::Up},
                                                                 {"down", Key::Down},
                                                                 {"pageup", Key::PageUp},
                                                                 {"pagedown", Key::PageDown},
                                                                 {"home", Key::Home},
                                                                 {"end", Key::End},
                                                                 {"h", Key::H},
                                                                 {"r", Key::R},
                                                                 {"plus", Key::Plus},
                                                                 {"minus", Key::Minus},
                                                                 {"zero", Key::Zero},
                                                                 {"z", Key::Z},
                                                                 {"y", Key::Y},
                                                                 {"backspace", Key::Backspace},
                                                                 {"paste", Key::Paste}};
    static constexpr const char* kNames =
        "back, space, enter, tab, f11, left, right, up, down, pageup, pagedown, home, end, h, r, plus, minus, zero, z, "
        "y, backspace or "
        "paste";
    cmd.kind = Kind::Key;
    // The joined text is a temporary that lives until the end of this statement, long enough
    // because Arg copies it into the message before returning.
    const Token* k = p.Arg(1, (std::string("key name (") + kNames + ")").c_str());
    if (!k) return std::nullopt;
    auto it = std::find_if(std::begin(kKeys), std::end(kKeys), [k](const auto& e) { return e.first == k->text; });
    if (it == std::end(kKeys)) {
      p.Fail(k->column, "unknown key '" + std::string(k->text) + "' (" + kNames + ")");
      return std::nullopt;
    }
    cmd.key = it->second;
    // The modifiers may fill the rest of the line, so every token counts as used here and
    // Modifiers does the rejecting instead of NoMoreThan.
    argc = p.tokens.size();
    if (!p.Modifiers(2, cmd.modifiers)) return std::nullopt;
  } else if (word == "focus") {
    cmd.kind = Kind::Focus;
    const Token* f = p.Arg(1, "focus (in or out)");
    if (!f) return std::nullopt;
    if (f->text != "in" && f->text != "out") {
      p.Fail(f->column, "focus must be 'in' or 'out', got '" + std::string(f->text) + "'");
      return std::nullopt;
    }
    cmd.focused = f->text == "in";
    argc = 2;
  } else if (word == "type") {
    // The rest of the line, as typed text (no blanks in it: a code has none).
    cmd.kind = Kind::Type;
    const Token* t = p.Arg(1, "text to type");
    if (!t) return std::nullopt;
    cmd.name = std::string(t->text);
    argc = 2;
  } else if (word == "wheel") {
    cmd.kind = Kind::Wheel;
    auto n = p.Number(1, "wheel notches", -100, 100);
    if (!n) return std::nullopt;
    // Wheel has no field of its own: the notches travel in seconds, and playback reads them from
    // there.
    cmd.seconds = *n;
    argc = p.tokens.size();
    if (!p.Modifiers(2, cmd.modifiers)) return std::nullopt;
  } else if (word == "wait") {
    cmd.kind = Kind::Wait;
    auto s = p.Number(1, "seconds", 0, 3600);
    if (!s) return std::nullopt;
    cmd.seconds = *s;
    argc = 2;
  } else if (word == "frames") {
    cmd.kind = Kind::Frames;
    // The upper limit equals 3600 s at 60 frames a second, the same span as the longest wait at
    // the default step.
    auto n = p.Integer<long long>(1, "frame count", 0, 216000);
    if (!n) return std::nullopt;
    cmd.frames = *n;
    argc = 2;
  } else if (word == "shot") {
    cmd.kind = Kind::Shot;
    const Token* n = p.Arg(1, "screenshot name");
    if (!n) return std::nullopt;
    if (!ValidShotName(n->text)) {
      p.Fail(n->column, "screenshot name '" + std::string(n->text) +
                            "' may use only letters, digits, '_', '-' and '.', and not start with '.'");
      return std::nullopt;
    }
    cmd.name = std::string(n->text);
    argc = 2;
  } else if (word == "seed") {
    cmd.kind = Kind::Seed;
    auto n = p.Integer<uint64_t>(1, "seed", 0, UINT64_MAX);
    if (!n) return std::nullopt;
    cmd.seed = *n;
    argc = 2;
  } else if (word == "call") {
    cmd.kind = Kind::Call;
    const Token* n = p.Arg(1, "action name");
    if (!n) return std::nullopt;
    // Action names follow the same rule as screenshot names.
    if (!ValidShotName(n->text)) {
      p.Fail(n->column, "action name '" + std::string(n->text) + "' may use only letters, digits, '_', '-' and '.'");
      return std::nullopt;
    }
    cmd.name = std::string(n->text);
    argc = 2;
  } else if (word == "quit") {
    cmd.kind = Kind::Quit;
  } else {
    p.Fail(head.column, "unknown command '" + std::string(word) + "'");
    return std::nullopt;
  }
  p.NoMoreThan(argc);
  // NoMoreThan returns nothing, so a surplus token shows up only as a recorded error.
  if (p.error) return std::nullopt;
  return cmd;
}

}  // namespace

std::string ScriptError::Format(std::string_view file) const {
  return std::string(file) + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

ParseResult ParseScript(std::string_view text) {
  ParseResult result;
  // A UTF-8 byte order mark would otherwise stick to the first word and make it an unknown
  // command.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int lineNo = 0;
  size_t pos = 0;
  // The comparison includes the end so that a last line without a newline is read too. After it
  // pos becomes size + 1 and the loop ends; text that does end in a newline gives one more empty
  // line, which is skipped.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    // Lines ending in CR LF leave the CR behind, and Tokenize does not treat it as a blank.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    LineParser p{lineNo, 0, Tokenize(raw), std::nullopt};
    if (p.tokens.empty()) continue;
    // A line ends at its comment: a missing argument is reported just past the last token.
    p.endColumn = p.tokens.back().column + static_cast<int>(p.tokens.back().text.size());
    auto cmd = ParseLine(p);
    if (p.error) {
      result.error = p.error;
      // Drops the commands already read, so a script with an error is never half usable.
      result.script.commands.clear();
      return result;
    }
    result.script.commands.push_back(*cmd);
  }
  return result;
}

// The canvas has its origin at the top left with y down; the world has it in the centre with y up.
// On the 1080 by 1920 canvas (540, 960) becomes world (0, 0), and (0, 0) becomes (-540, 960).
glm::vec2 CanvasToScreen(glm::vec2 canvas) {
  glm::vec2 world{canvas.x - Screen::kReferenceWidth * 0.5f, Screen::kReferenceHeight * 0.5f - canvas.y};
  return Screen::WorldToScreen(world);
}

}  // namespace eng::headless
