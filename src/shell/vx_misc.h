// Small self-contained helpers: text encodings, ordinals, a clock-style time, file
// operations inside the data folder, a range test, an MD5 digest and two shuffles.
// Text is UTF-8; where a rule counts UTF-16 code units, the text is read as such.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class VxMisc {
 public:
  // Standard Base64 (RFC 4648 alphabet, padded, no line breaks) of the text's bytes.
  static std::string EncodeBase64(std::string_view text);
  // The decoded bytes read as UTF-8 (bad sequences become U+FFFD). Whitespace is skipped;
  // anything else that is not Base64 gives nullopt and the reason in `error`.
  static std::optional<std::string> DecodeBase64(std::string_view base64, std::string* error = nullptr);

  static std::string ByteToString(std::span<const uint8_t> bytes);
  static std::vector<uint8_t> StringToByte(std::string_view text);
  // Two hex digits a byte, either case; an odd length or another character gives nullopt.
  static std::optional<std::vector<uint8_t>> hex2Byte(std::string_view hex, std::string* error = nullptr);
  // Two uppercase hex digits a byte.
  static std::string byte2Hex(std::span<const uint8_t> bytes);

  // Every UTF-16 code unit of 128 or above as "\u" and four lowercase hex digits.
  static std::string EncodeNonAsciiCharacters(std::string_view text);
  // Every "\u" followed by four letters or digits becomes that code unit; letters that are
  // not hex digits give nullopt. Surrogates that do not pair become U+FFFD.
  static std::optional<std::string> DecodeEncodedNonAsciiCharacters(std::string_view text,
                                                                    std::string* error = nullptr);

  // "1st", "2nd", "3rd", "4th", "11th", "21st"...; a negative number is its plain text.
  static std::string ToOrdinal(int32_t n);
  // The suffix alone; empty for a negative number.
  static std::string GetOrdinalSuffix(int32_t n);
  // "HH:MM:SS" of a count of seconds; hours are not capped at two digits.
  static std::string ToTimeString(int32_t seconds);
  // Every UTF-16 code unit below 128 (true for the empty text).
  static bool IsLatinString(std::string_view text);

  // lower <= target <= upper, where an excluded end moves one step inwards.
  static bool BetweenInt(int32_t target, int32_t min, int32_t max, bool includeMin, bool includeMax);

  // MD5 of the text's bytes as 32 lowercase hex digits.
  static std::string Md5Sum(std::string_view strToEncrypt);

  // List shuffle: every element gets a fresh random 128-bit key, then the list is sorted by them.
  template <class T>
  static void Shuffle(std::vector<T>& list);
  // Array shuffle: Fisher-Yates with a generator seeded from the clock.
  template <class T>
  static void Shuffle(std::span<T> array);

  // File operations. Paths are relative to the data folder, or absolute inside it; a path
  // that would reach outside it (through "..", an absolute path elsewhere, or a link) is
  // refused with an error in the log. The data folder itself is never removed.
  static int64_t GetFileSize(const std::filesystem::path& path);
  // True when the directory is gone (or never was); false when refused or it failed.
  static bool RemoveDirecotry(const std::filesystem::path& path);
  static bool RemoveDirectory(const std::filesystem::path& path) { return RemoveDirecotry(path); }
  static bool RemoveFile(const std::filesystem::path& path);

  // The folder the file operations are confined to; by default the game's data folder.
  static void SetDataFolder(std::filesystem::path folder);
  static std::filesystem::path DataFolder();
  // `path` resolved inside the data folder, or nullopt (with the reason) when it leaves it.
  static std::optional<std::filesystem::path> InsideDataFolder(const std::filesystem::path& path,
                                                               std::string* error = nullptr);

 private:
  static std::mt19937_64& KeySource();
};

template <class T>
void VxMisc::Shuffle(std::vector<T>& list) {
  std::vector<std::pair<std::pair<uint64_t, uint64_t>, size_t>> keyed(list.size());
  auto& keys = KeySource();
  for (size_t i = 0; i < list.size(); ++i) keyed[i] = {{keys(), keys()}, i};
  std::sort(keyed.begin(), keyed.end());
  std::vector<T> sorted;
  sorted.reserve(list.size());
  for (auto& [key, i] : keyed) sorted.push_back(std::move(list[i]));
  list = std::move(sorted);
}

template <class T>
void VxMisc::Shuffle(std::span<T> array) {
  std::mt19937 random(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  for (size_t n = array.size(); n >= 2; --n) {
    const size_t k = std::uniform_int_distribution<size_t>(0, n - 1)(random);
    std::swap(array[n - 1], array[k]);
  }
}
