// Command-line parsing: every value checked, every mistake named.
#include "app_options.h"

#include <charconv>

namespace app {

namespace {

// Turns the argument list into ParsedOptions in one pass, checking numbers and sizes as they are
// met and stopping at the first mistake. A repeated option replaces its earlier value. Rules that
// tie two options together wait until the loop ends, so the order of the arguments does not matter
// to them. Dates and board codes are stored as text, with no check here beyond being non-empty.
template <class Int>
bool ParseInt(const std::string& s, Int lo, Int hi, Int* out) {
  Int v{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole string must be the number: "12x" stops early, "" and " 5" have no digits at the
  // start, and an overflowing value sets ec instead of wrapping. A refused value leaves *out
  // alone.
  if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return false;
  *out = v;
  return true;
}

bool ParseSize(const std::string& s, int* w, int* h) {
  size_t x = s.find('x');
  if (x == std::string::npos) return false;
  // Only the first x splits, so "540x960x2" leaves "960x2" as the height and is refused. The width
  // may already be stored when the height fails.
  return ParseInt(s.substr(0, x), 16, 8192, w) && ParseInt(s.substr(x + 1), 16, 8192, h);
}

}  // namespace

std::string UsageText() {
  // The stage range follows kLastStage, but the 540x960 default is typed by hand and must match
  // AppOptions.
  return "Usage: tether [options]\n"
         "  --data-dir DIR   folder for saved progress and settings\n"
         "  --stage N        start straight in stage N (1 to " + std::to_string(kLastStage) + ")\n"
         "  --seed N         seed of the random generator (0 to 2^64-1)\n"
         "  --script FILE    play a scripted run (in the window, or offscreen with --headless)\n"
         "  --headless       no window: run --script FILE offscreen and exit\n"
         "  --out DIR        folder for the script's screenshots (default: current folder)\n"
         "  --size WxH       window size, or offscreen picture size (default 540x960)\n"
         "  --code-of N      print stage N's board code and exit\n"
         "  --daily-code YYYY-MM-DD  print the daily board's code of that date and exit\n"
         "  --play-code CODE play the board of a code (in the window, or headless with --script)\n"
         "  --help           show this help\n"
         "Without a display, run 'tether --headless --script FILE' or 'xvfb-run -a ./run.sh'.\n";
}

ParsedOptions ParseAppOptions(const std::vector<std::string>& args) {
  ParsedOptions r;
  auto& o = r.options;
  auto fail = [&](std::string message) {
    // The result returned with an error still holds the options read so far, so callers must look
    // at the error first.
    r.error = std::move(message);
    return r;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    bool inlineValue = false;
    if (name.rfind("--", 0) == 0)
      if (size_t eq = name.find('='); eq != std::string::npos) {
        // Cutting at the first equals sign lets a value hold more of them: "--out=a=b" gives
        // "a=b".
        value = name.substr(eq + 1);
        name = name.substr(0, eq);
        inlineValue = true;
      }
    // A new option must be named in one of these two lists and in the chain below; with no branch
    // there it would be accepted and ignored.
    const bool flag = name == "--help" || name == "-h" || name == "--headless";
    const bool takesValue = name == "--data-dir" || name == "--stage" || name == "--seed" || name == "--script" ||
                            name == "--out" || name == "--size" || name == "--code-of" || name == "--daily-code" ||
                            name == "--play-code";
    if (!flag && !takesValue) return fail("unknown option '" + args[i] + "'");
    if (flag && inlineValue) return fail("option '" + name + "' takes no value");
    if (takesValue && !inlineValue) {
      if (i + 1 >= args.size()) return fail("option '" + name + "' needs a value");
      // The next argument is taken whatever it looks like, so "--out --headless" names a folder
      // "--headless".
      value = args[++i];
    }
    if (takesValue && value.empty()) return fail("option '" + name + "' needs a non-empty value");

    if (name == "--help" || name == "-h") {
      // Parsing goes on after a help request, so a later mistake is still reported as an error.
      r.help = true;
    } else if (name == "--headless") {
      o.headless = true;
    } else if (name == "--data-dir") {
      o.dataDir = value;
    } else if (name == "--script") {
      o.script = value;
    } else if (name == "--out") {
      o.outDir = value;
    } else if (name == "--stage") {
      int n = 0;
      if (!ParseInt(value, 1, kLastStage, &n))
        return fail("--stage needs a stage number from 1 to " + std::to_string(kLastStage) + ", got '" + value + "'");
      o.stage = n;
    } else if (name == "--seed") {
      uint64_t n = 0;
      // The zero is spelled as uint64_t because both bounds and the output must deduce one Int
      // type.
      if (!ParseInt(value, uint64_t{0}, UINT64_MAX, &n))
        return fail("--seed needs a whole number from 0 to 18446744073709551615, got '" + value + "'");
      o.seed = n;
    } else if (name == "--code-of") {
      int n = 0;
      if (!ParseInt(value, 1, kLastStage, &n))
        return fail("--code-of needs a stage number from 1 to " + std::to_string(kLastStage) + ", got '" + value + "'");
      o.codeOf = n;
    } else if (name == "--daily-code") {
      o.dailyCodeDate = value;
    } else if (name == "--play-code") {
      o.playCode = value;
    } else if (name == "--size") {
      if (!ParseSize(value, &o.width, &o.height))
        return fail("--size needs WIDTHxHEIGHT with each from 16 to 8192, like 540x960, got '" + value + "'");
    }
  }
  if (o.playCode && o.stage) return fail("--play-code and --stage each choose the board; give one");
  // Asking for help lifts this rule, so "--headless --help" is accepted without a script.
  if (!r.help && o.headless && !o.script)
    return fail("--headless needs --script FILE (a run with no script never ends)");
  return r;
}

}  // namespace app
