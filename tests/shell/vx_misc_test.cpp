// VxMisc against known vectors (RFC 4648 Base64, RFC 1321 MD5 through the platform's digest),
// its edge cases, the two shuffles, and file operations that stay inside the data folder.
#include "shell/vx_misc.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/platform/desktop/desktop_device.h"
#include "common/md5_vectors.h"

namespace {

namespace fs = std::filesystem;

// Checks the text, digest, number, shuffle and file helpers of VxMisc against fixed expected
// values. The decoders return a value that tests as false on bad input and can fill in an error
// text, so the tests check both the result and the reason. Most tests are pure calls. The MD5 test
// and the file fixture replace process-wide state, namely the device, the log sink and the data
// folder, and have to put it back before they end. The file tests work on a temporary tree with a
// data folder and a neighbour that must stay untouched.
TEST(VxMisc, Base64MatchesRfc4648) {
  // The lengths go through each padding case: one byte over a group of three gives two "=", two
  // bytes over give one, a full group none. "é" is the two UTF-8 bytes C3 A9, so it is padded like
  // "fo".
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"é", "w6k="},
  };
  for (auto [text, encoded] : vectors) {
    EXPECT_EQ(VxMisc::EncodeBase64(text), encoded) << text;
    EXPECT_EQ(VxMisc::DecodeBase64(encoded), std::string(text)) << encoded;
  }
  // A long text has no line breaks.
  EXPECT_EQ(VxMisc::EncodeBase64(std::string(100, 'x')).find('\n'), std::string::npos);
  EXPECT_EQ(VxMisc::DecodeBase64("Zm9v\r\nYmFy"), std::string("foobar"));  // whitespace is skipped
}

TEST(VxMisc, BadBase64IsRefusedWithAReason) {
  // In turn: a length that is not a multiple of four, a character outside the alphabet, a lone
  // character that carries only six bits, data after the padding, and padding in the middle of a
  // group.
  for (const char* bad : {"Zm9", "Zm9v!A==", "Z===", "Zg==Zg==", "Zm=v"}) {
    std::string error;
    EXPECT_FALSE(VxMisc::DecodeBase64(bad, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  // Bytes that are not UTF-8 read as the replacement character.
  EXPECT_EQ(VxMisc::DecodeBase64("/w=="), std::string("\xEF\xBF\xBD"));
}

TEST(VxMisc, Md5MatchesRfc1321) {
  // The platform's digest: the desktop's here.
  auto old = eng::Device::Install(std::make_shared<eng::desktop::DesktopDevice>());
  for (auto [text, digest] : test_md5::kRfc1321) EXPECT_EQ(VxMisc::Md5Sum(text), digest) << text;
  // A platform without one: a fixed name and a line in the log, never an empty one.
  eng::Device::Install(nullptr);
  std::vector<std::string> log;
  eng::Log::SetSink([&](eng::LogLevel, std::string_view line) { log.emplace_back(line); });
  // 32 zeros have the length of a real digest in hex, so code that builds names from it still gets
  // one of the usual length.
  EXPECT_EQ(VxMisc::Md5Sum("abc"), std::string(32, '0'));
  // The sink writes to a local list, so it is taken down before that list goes out of scope.
  eng::Log::SetSink(nullptr);
  EXPECT_EQ(log, std::vector<std::string>{"VxMisc: MD5 is not available from this platform"});
  // Install handed back the device it replaced; it is restored for the tests that follow.
  eng::Device::Install(old);
}

TEST(VxMisc, HexBothWaysAndItsErrors) {
  EXPECT_EQ(VxMisc::byte2Hex(std::vector<uint8_t>{0x0A, 0xFF}), "0AFF");
  EXPECT_EQ(VxMisc::byte2Hex({}), "");
  EXPECT_EQ(VxMisc::hex2Byte("0aff"), (std::vector<uint8_t>{0x0A, 0xFF}));
  EXPECT_EQ(VxMisc::hex2Byte("0AfF"), (std::vector<uint8_t>{0x0A, 0xFF}));
  EXPECT_EQ(VxMisc::hex2Byte(""), std::vector<uint8_t>{});
  // An odd length, a digit out of range, and a sign and a prefix that a general number parser
  // might have let through.
  for (const char* bad : {"abc", "0g", "-1", "0x"}) EXPECT_FALSE(VxMisc::hex2Byte(bad)) << bad;
  EXPECT_EQ(VxMisc::StringToByte("é"), (std::vector<uint8_t>{0xC3, 0xA9}));
  EXPECT_EQ(VxMisc::ByteToString(std::vector<uint8_t>{0xC3, 0xA9}), "é");
}

TEST(VxMisc, NonAsciiEscapesByUtf16CodeUnit) {
  struct Case {
    const char* text;
    const char* escaped;
  };
  const Case cases[] = {
      {"café", "caf\\u00e9"},
      {"日本", "\\u65e5\\u672c"},
      {"😀", "\\ud83d\\ude00"},  // outside the basic plane: two code units
      {"plain \\n", "plain \\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VxMisc::EncodeNonAsciiCharacters(c.text), c.escaped) << c.text;
    EXPECT_EQ(VxMisc::DecodeEncodedNonAsciiCharacters(c.escaped), std::string(c.text)) << c.escaped;
  }
  // Upper case hex digits are read too. An escape cut short by the end of the text stays as it was
  // written, whereas four characters that are not hex, as in the "bad" case below, are an error.
  EXPECT_EQ(VxMisc::DecodeEncodedNonAsciiCharacters("\\u00E9 and \\u12"), std::string("é and \\u12"));
  // Half of a surrogate pair stands for no character, so it becomes the replacement character and
  // the text after it is kept.
  EXPECT_EQ(VxMisc::DecodeEncodedNonAsciiCharacters("\\ud83d alone"), std::string("\xEF\xBF\xBD alone"));
  std::string error;
  EXPECT_FALSE(VxMisc::DecodeEncodedNonAsciiCharacters("bad \\uzzzz", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(VxMisc::IsLatinString(""));
  EXPECT_TRUE(VxMisc::IsLatinString("Tether 2"));
  EXPECT_FALSE(VxMisc::IsLatinString("café"));
}

TEST(VxMisc, OrdinalsTimesAndRanges) {
  // The last two digits decide before the last one does: 11, 12, 111 and 112 take "th", while 21,
  // 22 and 103 follow their final digit. A negative number gets no suffix.
  const std::pair<int, const char*> ordinals[] = {
      {0, "0th"},   {1, "1st"},   {2, "2nd"},   {3, "3rd"},     {4, "4th"},     {11, "11th"},   {12, "12th"},
      {13, "13th"}, {21, "21st"}, {22, "22nd"}, {103, "103rd"}, {111, "111th"}, {112, "112th"}, {-3, "-3"},
  };
  for (auto [n, text] : ordinals) EXPECT_EQ(VxMisc::ToOrdinal(n), text) << n;
  EXPECT_EQ(VxMisc::GetOrdinalSuffix(-3), "");
  EXPECT_EQ(VxMisc::GetOrdinalSuffix(23), "rd");

  // 3725 is 1 x 3600 + 2 x 60 + 5.
  EXPECT_EQ(VxMisc::ToTimeString(3725), "01:02:05");
  // Hours neither roll over into days nor stop at two digits: 360000 / 3600 is 100.
  EXPECT_EQ(VxMisc::ToTimeString(360000), "100:00:00");
  EXPECT_EQ(VxMisc::ToTimeString(0), "00:00:00");
  EXPECT_EQ(VxMisc::ToTimeString(-5), "00:00:-05");  // integer division keeps the sign per part

  struct Range {
    int target, min, max;
    bool incMin, incMax, want;
  };
  // The two flags say whether min and max themselves count. The rows at the ends of the int range
  // would catch a check that shifts an edge by one, since INT32_MAX + 1 overflows.
  const Range ranges[] = {
      {5, 5, 10, false, true, false},
      {10, 5, 10, true, true, true},
      {10, 5, 10, true, false, false},
      {6, 5, 10, false, false, true},
      {INT32_MAX, 0, INT32_MAX, true, true, true},
      {INT32_MIN, INT32_MIN, 0, false, true, false},  // an excluded edge does not wrap round
  };
  for (const Range& r : ranges)
    EXPECT_EQ(VxMisc::BetweenInt(r.target, r.min, r.max, r.incMin, r.incMax), r.want) << r.target << " " << r.min;
}

TEST(VxMisc, ShufflesKeepEveryElement) {
  std::vector<int> list(50);
  std::iota(list.begin(), list.end(), 0);
  // A second copy, so that the vector overload and the span overload are each tried on data of
  // their own.
  std::vector<int> array = list;
  std::set<std::vector<int>> seen;
  for (int round = 0; round < 5; ++round) {
    VxMisc::Shuffle(list);
    VxMisc::Shuffle(std::span<int>(array));
    for (const auto* v : {&list, &array}) {
      std::vector<int> sorted = *v;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(sorted.front(), 0);
      // An element lost and replaced by a copy of another shows up as two equal neighbours once
      // the list is sorted.
      EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
      EXPECT_EQ(sorted.size(), 50u);
    }
    seen.insert(list);
  }
  EXPECT_GT(seen.size(), 1u);  // 50! orders: five rounds alike would be a broken shuffle
  std::vector<int> one{7};
  VxMisc::Shuffle(std::span<int>(one));
  VxMisc::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{7});
}

// Builds data/a.bin (5 bytes), data/cache/b.bin (3 bytes) and outside/keep.txt (4 bytes), then
// adds data/link, a symbolic link to the outside folder. Only log lines at error level are
// collected, so a test can tell a refusal from a quiet result.
class VxMiscFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    base = fs::temp_directory_path() / ("vxmisc-" + std::to_string(::getpid()));
    // Process ids are reused, so a tree left by an interrupted run may have this very name.
    fs::remove_all(base);
    fs::create_directories(base / "data" / "cache");
    fs::create_directories(base / "outside");
    VxMisc::SetDataFolder(base / "data");
    Write(base / "data" / "a.bin", 5);
    Write(base / "data" / "cache" / "b.bin", 3);
    Write(base / "outside" / "keep.txt", 4);
    fs::create_symlink(base / "outside", base / "data" / "link");
    eng::Log::SetSink([this](eng::LogLevel level, std::string_view line) {
      if (level == eng::LogLevel::Error) errors.emplace_back(line);
    });
  }
  void TearDown() override {
    // The sink captures this fixture, so it must be gone before the fixture is destroyed.
    eng::Log::SetSink(nullptr);
    VxMisc::SetDataFolder({});
    // remove_all deletes a symbolic link itself and does not follow it.
    fs::remove_all(base);
  }
  static void Write(const fs::path& p, int bytes) { std::ofstream(p) << std::string(static_cast<size_t>(bytes), 'x'); }
  fs::path base;
  std::vector<std::string> errors;
};

TEST_F(VxMiscFiles, SizesAndRemovalsInsideTheDataFolder) {
  // A relative path is taken from the data folder, not from the working directory.
  EXPECT_EQ(VxMisc::GetFileSize("a.bin"), 5);
  EXPECT_EQ(VxMisc::GetFileSize(base / "data" / "cache" / "b.bin"), 3);  // absolute, inside
  EXPECT_EQ(VxMisc::GetFileSize("missing.bin"), 0);
  EXPECT_EQ(VxMisc::GetFileSize("cache"), 0);  // a folder
  EXPECT_TRUE(VxMisc::RemoveFile("a.bin"));
  EXPECT_FALSE(fs::exists(base / "data" / "a.bin"));
  // Removing aims at the file being absent, so a second call succeeds as well, and the same holds
  // for folders. None of these calls may log an error, which the last line checks.
  EXPECT_TRUE(VxMisc::RemoveFile("a.bin"));  // gone already: nothing to do
  EXPECT_TRUE(VxMisc::RemoveDirecotry("cache"));
  EXPECT_FALSE(fs::exists(base / "data" / "cache"));
  EXPECT_TRUE(VxMisc::RemoveDirecotry("cache"));
  EXPECT_TRUE(errors.empty());
}

TEST_F(VxMiscFiles, PathsThatLeaveTheDataFolderAreRefused) {
  // Four ways out: a step up, an absolute path, a symbolic link that looks inside by its text
  // alone, and a step up hidden behind a real subfolder.
  const fs::path escapes[] = {"../outside/keep.txt", base / "outside" / "keep.txt", "link/keep.txt",
                              "cache/../../outside/keep.txt"};
  for (const fs::path& p : escapes) {
    SCOPED_TRACE(p.string());
    errors.clear();
    EXPECT_EQ(VxMisc::GetFileSize(p), 0);
    EXPECT_FALSE(VxMisc::RemoveFile(p));
    // The parent is passed so that the call aims at a folder, for example "link" for
    // "link/keep.txt".
    EXPECT_FALSE(VxMisc::RemoveDirecotry(p.parent_path().empty() ? p : p.parent_path()));
    // One error for each of the three calls; the list is emptied at the top of the loop.
    EXPECT_EQ(errors.size(), 3u);
  }
  EXPECT_FALSE(VxMisc::RemoveDirecotry("."));  // never the data folder itself
  EXPECT_FALSE(VxMisc::RemoveDirecotry(""));
  EXPECT_TRUE(fs::exists(base / "outside" / "keep.txt"));
  EXPECT_TRUE(fs::exists(base / "data" / "cache" / "b.bin"));
}

}  // namespace
