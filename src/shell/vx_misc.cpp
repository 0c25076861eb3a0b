// VxMisc. Base64, UTF-8 and UTF-16 are converted here; MD5 is the platform's digest (the device port).
#include "shell/vx_misc.h"

#include <cstdio>
#include <system_error>

#include "engine/log.h"
#include "engine/ports/device.h"
#include "engine/prefs/pref_store.h"

namespace fs = std::filesystem;

namespace {

// The error pointer is optional throughout: a caller that passes null learns of the failure from
// the empty result alone.
void SetError(std::string* error, std::string why) {
  if (error) *error = std::move(why);
}

// UTF-8 to UTF-16 code units; a bad sequence reads as U+FFFD.
std::u16string ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // A rejected sequence keeps these defaults, so it yields one U+FFFD and uses up one byte. The
    // overlong E0 80 80 therefore reads as three U+FFFD.
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    // Tests the bound before the byte, so a sequence cut off at the end of the text is rejected
    // without reading past it.
    auto cont = [&](size_t k) { return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
    auto bits = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
    if (c < 0x80) {
      cp = c;
    } else if (c >= 0xC2 && c < 0xE0 && cont(1)) {
      // C3 A9 gives (3 << 6) | 0x29 = U+00E9. Lead bytes C0 and C1 are not accepted, since they
      // could only spell values below 0x80 in overlong form.
      cp = ((c & 0x1Fu) << 6) | bits(1);
      len = 2;
    } else if (c >= 0xE0 && c < 0xF0 && cont(1) && cont(2)) {
      const uint32_t v = ((c & 0x0Fu) << 12) | (bits(1) << 6) | bits(2);
      // Values under 0x800 are overlong here, and D800 to DFFF are surrogates, which UTF-8 may not
      // encode.
      if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
        cp = v;
        len = 3;
      }
    } else if (c >= 0xF0 && c < 0xF5 && cont(1) && cont(2) && cont(3)) {
      const uint32_t v = ((c & 0x07u) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3);
      if (v >= 0x10000 && v <= 0x10FFFF) {
        cp = v;
        len = 4;
      }
    }
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600 after the subtraction: the top ten bits give D83D and the low ten
      // DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

// Picks the shortest form for the code point. It does not check for surrogates; ToUtf8 replaces
// lone ones before calling.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// UTF-16 code units to UTF-8; a surrogate without its partner becomes U+FFFD.
std::string ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t u = s[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      // Reverses the split in ToUtf16: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      // The extra increment then skips the low half.
      u = 0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00u);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      u = 0xFFFD;
    }
    AppendUtf8(out, u);
  }
  return out;
}

// Accepts both cases and returns -1 for anything else, which callers must test before using the
// value.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsAsciiAlnum(char16_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

const char* OrdinalSuffix(int32_t n) {
  // The last two digits decide first: 112 takes "th", while 122 falls through to the last digit
  // and takes "nd".
  const int32_t h = n % 100;
  if (h == 11 || h == 12 || h == 13) return "th";
  switch (n % 10) {
    case 1:
      return "st";
    case 2:
      return "nd";
    case 3:
      return "rd";
    default:
      return "th";
  }
}

// At least two digits, a minus sign before them when negative (as "D2" formats).
std::string TwoDigits(int64_t v) {
  const int64_t a = v < 0 ? -v : v;
  std::string digits = std::to_string(a);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return v < 0 ? "-" + digits : digits;
}

// An empty optional means that DataFolder uses the engine's directory.
std::optional<fs::path>& DataFolderOverride() {
  static std::optional<fs::path> folder;
  return folder;
}

}  // namespace

// Packs three bytes into 24 bits and cuts them into four sextets. "Hi" leaves a group one byte
// short: 0x486900 gives S, G, k, and the last place becomes '=', so the result is "SGk=".
std::string VxMisc::EncodeBase64(std::string_view text) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve(4 * ((text.size() + 2) / 3));
  for (size_t i = 0; i < text.size(); i += 3) {
    const size_t left = text.size() - i;
    uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(text[i])) << 16;
    if (left > 1) group |= static_cast<uint32_t>(static_cast<unsigned char>(text[i + 1])) << 8;
    if (left > 2) group |= static_cast<unsigned char>(text[i + 2]);
    out.push_back(kAlphabet[(group >> 18) & 63]);
    out.push_back(kAlphabet[(group >> 12) & 63]);
    out.push_back(left > 1 ? kAlphabet[(group >> 6) & 63] : '=');
    out.push_back(left > 2 ? kAlphabet[group & 63] : '=');
  }
  return out;
}

// Checks the whole text before decoding any of it. Whitespace is dropped first, so the positions
// in error messages start at 1 and do not count it. The bytes end as UTF-8 text, so binary data
// that is not valid UTF-8 does not come back unchanged.
std::optional<std::string> VxMisc::DecodeBase64(std::string_view base64, std::string* error) {
  std::string clean;
  clean.reserve(base64.size());
  for (char c : base64)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') clean.push_back(c);
  if (clean.size() % 4 != 0) {
    SetError(error, "Base64 text must come in groups of four characters (it has " + std::to_string(clean.size()) + ")");
    return std::nullopt;
  }
  size_t pad = 0;
  for (size_t i = 0; i < clean.size(); ++i) {
    const char c = clean[i];
    const bool alpha =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
    if (c == '=') {
      // Padding only closes the last group, at most two of it.
      if (i + 2 < clean.size()) {
        SetError(error, "Base64 padding '=' in the middle, at character " + std::to_string(i + 1));
        return std::nullopt;
      }
      // The count also makes any later letter an error, so "ab=c" is refused at its last
      // character.
      ++pad;
    } else if (!alpha || pad > 0) {
      SetError(error,
               std::string("not a Base64 character at ") + std::to_string(i + 1) + (alpha ? " (after padding)" : ""));
      return std::nullopt;
    }
  }
  // Empty or all-blank input is a success with an empty string, not nullopt.
  if (clean.empty()) return std::string();
  // Checked above: whole groups of the alphabet, padding only at the end.
  auto sextet = [](char c) -> uint32_t {
    if (c >= 'A' && c <= 'Z') return static_cast<uint32_t>(c - 'A');
    if (c >= 'a' && c <= 'z') return static_cast<uint32_t>(c - 'a' + 26);
    if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0' + 52);
    if (c == '+') return 62;
    if (c == '/') return 63;
    return 0;  // padding
  };
  std::string bytes;
  bytes.reserve(clean.size() / 4 * 3);
  for (size_t i = 0; i < clean.size(); i += 4) {
    const uint32_t group = sextet(clean[i]) << 18 | sextet(clean[i + 1]) << 12 | sextet(clean[i + 2]) << 6 |
                           sextet(clean[i + 3]);
    bytes.push_back(static_cast<char>(group >> 16));
    bytes.push_back(static_cast<char>(group >> 8));
    bytes.push_back(static_cast<char>(group));
  }
  // Padding was decoded as zero bits, so its bytes are cut off again: "SGk=" yields three bytes,
  // less one, which is "Hi".
  bytes.resize(bytes.size() - pad);
  return ByteToString(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// The round trip through UTF-16 leaves valid UTF-8 as it was and replaces each bad sequence with
// U+FFFD.
std::string VxMisc::ByteToString(std::span<const uint8_t> bytes) {
  return ToUtf8(ToUtf16(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

std::vector<uint8_t> VxMisc::StringToByte(std::string_view text) { return {text.begin(), text.end()}; }

// Reads two digits per byte in either case, so "0aFF" gives 10 and 255. One bad digit discards the
// whole result, and empty text gives an empty vector.
std::optional<std::vector<uint8_t>> VxMisc::hex2Byte(std::string_view hex, std::string* error) {
  if (hex.size() % 2 != 0) {
    SetError(error, "hex text of odd length " + std::to_string(hex.size()));
    return std::nullopt;
  }
  std::vector<uint8_t> out;
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexValue(hex[i]), lo = HexValue(hex[i + 1]);
    if (hi < 0 || lo < 0) {
      SetError(error, "not a hex digit at " + std::to_string(hi < 0 ? i + 1 : i + 2));
      return std::nullopt;
    }
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return out;
}

std::string VxMisc::byte2Hex(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

// Works on UTF-16 units, so a character above U+FFFF becomes two escapes, one for each surrogate.
std::string VxMisc::EncodeNonAsciiCharacters(std::string_view text) {
  std::string out;
  for (char16_t u : ToUtf16(text)) {
    if (u < 128) {
      out.push_back(static_cast<char>(u));
    } else {
      // An escape is six characters and a terminator, which fits in eight.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(u));
      out += buf;
    }
  }
  return out;
}

// Collects UTF-16 units and converts them once at the end, so two escapes that form a surrogate
// pair join into one character.
std::optional<std::string> VxMisc::DecodeEncodedNonAsciiCharacters(std::string_view text, std::string* error) {
  const std::u16string in = ToUtf16(text);
  std::u16string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    const bool escape = in[i] == u'\\' && i + 5 < in.size() && in[i + 1] == u'u' && IsAsciiAlnum(in[i + 2]) &&
                        IsAsciiAlnum(in[i + 3]) && IsAsciiAlnum(in[i + 4]) && IsAsciiAlnum(in[i + 5]);
    if (!escape) {
      out.push_back(in[i]);
      continue;
    }
    unsigned v = 0;
    for (size_t k = 2; k < 6; ++k) {
      const int d = HexValue(static_cast<char>(in[i + k]));
      if (d < 0) {
        SetError(error, "\\u escape at " + std::to_string(i + 1) + " is not four hex digits");
        return std::nullopt;
      }
      v = v * 16 + static_cast<unsigned>(d);
    }
    out.push_back(static_cast<char16_t>(v));
    // Five here and one from the loop step over the six characters of the escape.
    i += 5;
  }
  return ToUtf8(out);
}

// Negative numbers get no suffix: 21 gives "21st", -1 gives "-1".
std::string VxMisc::ToOrdinal(int32_t n) {
  if (n < 0) return std::to_string(n);
  return std::to_string(n) + OrdinalSuffix(n);
}

std::string VxMisc::GetOrdinalSuffix(int32_t n) { return n < 0 ? std::string() : OrdinalSuffix(n); }

// Hours are not wrapped into days: 3725 gives "01:02:05", 90000 gives "25:00:00", and 360000
// widens to "100:00:00".
std::string VxMisc::ToTimeString(int32_t seconds) {
  const int64_t s = seconds;
  return TwoDigits(s / 3600) + ":" + TwoDigits((s % 3600) / 60) + ":" + TwoDigits(s % 60);
}

// True only for pure ASCII, so an accented Latin letter makes it false; empty text is true.
bool VxMisc::IsLatinString(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
}

bool VxMisc::BetweenInt(int32_t target, int32_t min, int32_t max, bool includeMin, bool includeMax) {
  // In 64 bits, so an excluded end at the edge of the range does not wrap.
  const int64_t lower = includeMin ? int64_t{min} : int64_t{min} + 1;
  // Excluding an end moves it one step inwards: with min 5 excluded the lower bound is 6. If the
  // bounds cross, no target fits.
  const int64_t upper = includeMax ? int64_t{max} : int64_t{max} - 1;
  return lower <= target && target <= upper;
}

std::string VxMisc::Md5Sum(std::string_view strToEncrypt) {
  std::string digest = eng::Device::Get().Md5Hex(strToEncrypt);
  // An MD5 digest is 32 hex digits, so another length is taken as a platform without the digest.
  // Callers get 32 characters either way.
  if (digest.size() != 32) {
    eng::Log::Error("VxMisc: MD5 is not available from this platform");
    return std::string(32, '0');
  }
  return digest;
}

// Seeded once, on the first call. The reference is to one shared generator, so each draw moves the
// sequence on for all callers.
std::mt19937_64& VxMisc::KeySource() {
  static std::mt19937_64 source = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }();
  return source;
}

// ---- Files inside the data folder ----

void VxMisc::SetDataFolder(fs::path folder) {
  // An empty path removes the override and brings back the engine's directory.
  if (folder.empty())
    DataFolderOverride().reset();
  else
    DataFolderOverride() = std::move(folder);
}

// Evaluated on each call, so a changed override applies to the next file operation.
fs::path VxMisc::DataFolder() { return DataFolderOverride() ? *DataFolderOverride() : eng::DataDirectory(); }

// Gate for the file methods below: relative paths are taken from the data folder, and the result
// is the resolved path, which callers use in place of their argument.
std::optional<fs::path> VxMisc::InsideDataFolder(const fs::path& path, std::string* error) {
  std::error_code ec;
  // The root is resolved as well, because the test below compares the two paths part by part and a
  // link in the root would make them differ.
  const fs::path root = fs::weakly_canonical(DataFolder(), ec);
  if (ec || root.empty()) {
    SetError(error, "the data folder cannot be found");
    return std::nullopt;
  }
  if (path.empty()) {
    SetError(error, "an empty path");
    return std::nullopt;
  }
  // Links are followed before the test, so one that points out of the folder is refused too.
  const fs::path full = fs::weakly_canonical(path.is_absolute() ? path : root / path, ec);
  if (ec) {
    SetError(error, "'" + path.string() + "' cannot be resolved: " + ec.message());
    return std::nullopt;
  }
  // Compares path components, not characters, so with a root of /app/data the path /app/data2/x is
  // refused although its text begins the same. The root itself passes, so a caller that must not
  // touch it checks separately.
  auto [rootEnd, at] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
  if (rootEnd != root.end()) {
    SetError(error, "'" + path.string() + "' is outside the data folder");
    return std::nullopt;
  }
  return full;
}

// Returns 0 for a refused path, a missing file, a folder or a failed read as well as for an empty
// file; only the refusal is logged.
int64_t VxMisc::GetFileSize(const fs::path& path) {
  std::string why;
  auto full = InsideDataFolder(path, &why);
  if (!full) {
    eng::Log::Error("VxMisc.GetFileSize: " + why);
    return 0;
  }
  std::error_code ec;
  if (!fs::is_regular_file(*full, ec)) return 0;
  const auto size = fs::file_size(*full, ec);
  return ec ? 0 : static_cast<int64_t>(size);
}

bool VxMisc::RemoveDirecotry(const fs::path& path) {
  std::string why;
  auto full = InsideDataFolder(path, &why);
  std::error_code ec;
  // InsideDataFolder accepts the root, so an empty relative step such as "." would otherwise
  // delete everything. Clearing the result sends this case through the same refusal below.
  if (full && *full == fs::weakly_canonical(DataFolder(), ec)) {
    full.reset();
    why = "the data folder itself is never removed";
  }
  if (!full) {
    eng::Log::Error("VxMisc.RemoveDirecotry: " + why);
    return false;
  }
  // A folder that is already absent counts as removed. Something else at that path, such as a
  // file, is left alone and gives false.
  if (!fs::is_directory(fs::symlink_status(*full, ec))) return !fs::exists(fs::symlink_status(*full, ec));
  fs::remove_all(*full, ec);
  // remove_all can fail part way, so false does not mean that the folder is still complete.
  if (ec) {
    eng::Log::Error("VxMisc.RemoveDirecotry: '" + path.string() + "': " + ec.message());
    return false;
  }
  return true;
}

bool VxMisc::RemoveFile(const fs::path& path) {
  std::string why;
  auto full = InsideDataFolder(path, &why);
  if (!full) {
    eng::Log::Error("VxMisc.RemoveFile: " + why);
    return false;
  }
  std::error_code ec;
  // Does not follow a final link, so a link whose target is gone still counts as existing and is
  // not mistaken for a file already removed.
  const auto status = fs::symlink_status(*full, ec);
  if (!fs::exists(status)) return true;
  // fs::remove would delete an empty folder, so folders are turned away first.
  if (fs::is_directory(status)) {
    eng::Log::Error("VxMisc.RemoveFile: '" + path.string() + "' is a folder");
    return false;
  }
  fs::remove(*full, ec);
  if (ec) {
    eng::Log::Error("VxMisc.RemoveFile: '" + path.string() + "': " + ec.message());
    return false;
  }
  return true;
}
