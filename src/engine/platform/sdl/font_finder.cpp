// Font lookup over fontconfig.
#include "engine/platform/sdl/font_finder.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

#include "engine/log.h"

namespace eng::sdl {

namespace {

// Turns a font term, script or character into a font file path and face index through fontconfig.
// ForTerm is the main route: Latin text goes through Named, other scripts through an exact family
// match, and both fall back to Covering, which takes a font by the characters it holds. ForChar
// goes straight to Covering. Results, misses included, are kept in per-finder maps, while a count
// shared by all finders decides when fontconfig is shut down.
bool ContainsNoCase(std::string_view hay, std::string_view needle) {
  auto it = std::search(hay.begin(), hay.end(), needle.begin(), needle.end(), [](char a, char b) {
    // tolower is undefined for negative values other than EOF, so bytes above 127 need the cast
    // where char is signed.
    return std::tolower((unsigned char)a) == std::tolower((unsigned char)b);
  });
  return it != hay.end();
}

int FcWeightOf(Weight w) {
  return w == Weight::Bold ? FC_WEIGHT_BOLD : w == Weight::Light ? FC_WEIGHT_LIGHT : FC_WEIGHT_REGULAR;
}

std::optional<FontFile> FileOf(FcPattern* p) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
  int index = 0;
  FcPatternGetInteger(p, FC_INDEX, 0, &index);
  // The path is copied into a std::string here because fontconfig owns the text and frees it with
  // the pattern.
  return FontFile{reinterpret_cast<const char*>(file), index};
}

// Upright, normal width and the nearest weight win.
int Score(FcPattern* p, Weight weight) {
  // These defaults stand when a pattern lacks the property, so missing data costs nothing for
  // slant or width.
  int w = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, width = FC_WIDTH_NORMAL;
  FcPatternGetInteger(p, FC_WEIGHT, 0, &w);
  FcPatternGetInteger(p, FC_SLANT, 0, &slant);
  FcPatternGetInteger(p, FC_WIDTH, 0, &width);
  // Lower is better. For Bold (200), an upright regular face (80) scores 120, while a bold one of
  // width 87 scores 13 * 20 = 260 and loses; any slant adds 10000.
  return std::abs(w - FcWeightOf(weight)) + (slant != FC_SLANT_ROMAN ? 10000 : 0) + std::abs(width - 100) * 20;
}

std::string Describe(const FontFile& f) {
  std::string s = f.path;
  if (f.index) s.append("#").append(std::to_string(f.index));
  return s;
}

}  // namespace

Weight WeightOfTerm(std::string_view term) {
  // Matches anywhere in the term, so "SemiBold" counts as Bold, and a term with both "bold" and
  // "light" is Bold.
  if (ContainsNoCase(term, "bold") || ContainsNoCase(term, "black") || ContainsNoCase(term, "heavy"))
    return Weight::Bold;
  if (ContainsNoCase(term, "light") || ContainsNoCase(term, "thin")) return Weight::Light;
  return Weight::Regular;
}

const char* FamilyForFace(Face face) {
  switch (face) {
    case Face::Latin:
      return "";
    case Face::Cyrillic:
      return "Noto Sans";
    case Face::Hebrew:
      return "Noto Sans Hebrew";
    case Face::Arabic:
      return "Noto Sans Arabic";
    case Face::Thai:
      return "Noto Sans Thai";
    case Face::Korean:
      return "Noto Sans CJK KR";
    case Face::Japanese:
      return "Noto Sans CJK JP";
    case Face::Chinese:
      return "Noto Sans CJK SC";
  }
  return "";
}

namespace {
int liveFinders = 0;
}

void LoadFontConfiguration() { FcInit(); }

FontFinder::FontFinder() {
  if (liveFinders++ == 0) FcInit();
}
// fontconfig's caches go with the last finder, so leak checkers see a clean exit.
FontFinder::~FontFinder() {
  if (--liveFinders == 0) FcFini();
}

void FontFinder::WarnOnce(const std::string& key, const std::string& line) {
  // insert reports true only for a key not yet in the set, which keeps repeats out of the log.
  if (warned_.insert(key).second) Log::Info("warning: " + line);
}

std::optional<FontFile> FontFinder::Exact(const char* property, const std::string& value, Weight weight) {
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, property, reinterpret_cast<const FcChar8*>(value.c_str()));
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  // Score and FileOf read just these five properties; one left out here would silently fall back
  // to its default there.
  FcObjectSet* os = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr);
  FcFontSet* set = FcFontList(nullptr, pat, os);
  std::optional<FontFile> best;
  int bestScore = INT_MAX;
  for (int i = 0; set && i < set->nfont; ++i) {
    int s = Score(set->fonts[i], weight);
    // Strictly less, so the first font listed wins a tie. The bar moves only once a file is found,
    // so an unusable entry can't block a worse-scoring usable one.
    if (s < bestScore)
      if (auto f = FileOf(set->fonts[i])) {
        best = f;
        bestScore = s;
      }
  }
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  return best;
}

std::optional<FontFile> FontFinder::Covering(std::u32string_view chars, Weight weight) {
  FcPattern* pat = FcPatternCreate();
  FcCharSet* cs = FcCharSetCreate();
  // Spaces and control characters are left out so that a font without them still passes the subset
  // test. If nothing remains, the empty set is a subset of any charset and the first scalable font
  // with one is taken.
  for (char32_t c : chars)
    if (!IsSpace(c) && c >= 0x20) FcCharSetAddChar(cs, c);
  FcPatternAddCharSet(pat, FC_CHARSET, cs);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcPatternAddInteger(pat, FC_WEIGHT, FcWeightOf(weight));
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  // FcFontSort expects both substitutions to have run on the pattern. Weight and family only steer
  // the order here; they don't exclude fonts.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcFontSet* set = FcFontSort(nullptr, pat, FcFalse, nullptr, &result);
  std::optional<FontFile> best;
  // The sort puts the best coverage first; skip bitmap fonts and ones missing characters.
  for (int i = 0; set && i < set->nfont && !best; ++i) {
    FcPattern* p = set->fonts[i];
    FcBool scalable = FcFalse;
    FcPatternGetBool(p, FC_SCALABLE, 0, &scalable);
    FcCharSet* has = nullptr;
    if (!scalable || FcPatternGetCharSet(p, FC_CHARSET, 0, &has) != FcResultMatch) continue;
    // One font must hold all the wanted characters; partial coverage is passed over.
    if (FcCharSetIsSubset(cs, has)) best = FileOf(p);
  }
  if (set) FcFontSetDestroy(set);
  FcCharSetDestroy(cs);
  FcPatternDestroy(pat);
  return best;
}

std::optional<FontFile> FontFinder::Named(const std::string& term) {
  if (auto it = byName_.find(term); it != byName_.end()) return it->second;
  Weight weight = WeightOfTerm(term);
  // Goes from the narrowest name to the broadest. A family name can match many faces, and there
  // the weight read from the term picks among them.
  std::optional<FontFile> found = Exact(FC_POSTSCRIPT_NAME, term, weight);
  if (!found) found = Exact(FC_FULLNAME, term, weight);
  if (!found) found = Exact(FC_FAMILY, term, weight);
  byName_[term] = found;
  return found;
}

std::optional<FontFile> FontFinder::ForTerm(const std::string& term, Face face, std::u32string_view sample) {
  // The sample isn't part of the key, so the fallback chosen for the first sample also serves
  // later calls with the same term and face.
  auto key = std::make_pair(term, face);
  if (auto it = byTerm_.find(key); it != byTerm_.end()) return it->second;
  Weight weight = WeightOfTerm(term);
  std::optional<FontFile> found;
  if (face == Face::Latin) {
    found = Named(term);
    if (!found) {
      found = Covering(sample, weight);
      // No single font may cover a mixed sample, so settle for one with basic Latin letters.
      if (!found) found = Covering(U"Aa", weight);
      WarnOnce("term:" + term, "font '" + term + "' is not installed; using " +
                                   (found ? Describe(*found) : std::string("nothing")) + " (Debian: fonts-quicksand)");
    }
  } else {
    std::string family = FamilyForFace(face);
    // A Light term asks for the Regular weight here; Bold and Regular pass through unchanged.
    found = Exact(FC_FAMILY, family, weight == Weight::Light ? Weight::Regular : weight);
    if (!found) {
      found = Covering(sample, weight);
      WarnOnce(std::string("face:") + FaceName(face),
               "no '" + family + "' font for " + FaceName(face) + " text; using " +
                   (found ? Describe(*found) : std::string("nothing")) + " (Debian: fonts-noto-core, fonts-noto-cjk)");
    }
  }
  byTerm_[key] = found;
  return found;
}

std::optional<FontFile> FontFinder::ForChar(char32_t c, Weight weight) {
  auto key = std::make_pair(c, weight);
  if (auto it = byChar_.find(key); it != byChar_.end()) return it->second;
  char32_t one[1] = {c};
  auto found = Covering(std::u32string_view(one, 1), weight);
  // A miss is stored as nullopt, so a character no font has costs one sort per weight, not one per
  // call.
  byChar_[key] = found;
  return found;
}

}  // namespace eng::sdl
