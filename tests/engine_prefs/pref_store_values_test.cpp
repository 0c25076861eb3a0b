// Typed values, defaults, wrong-type reads and awkward keys, both pending in memory and after a reopen.
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "prefs_test_util.h"

namespace {

using eng::PrefStore;
using eng::prefs::PrefValue;
using prefs_test::PrefsTest;
using namespace std::string_literals;

// Writes typed values through PrefStore and reads them back twice, first while pending and then
// from a new store after a flush. The type held in an Entry's variant picks the setter in Set and
// tells ExpectHolds which getter must return the value; the other two must return their defaults.
// ExpectRoundTrip ties these together for a list of entries. Keys within one list must differ,
// since all are set before the first is checked.
struct Entry {
  std::string key;
  PrefValue value;
};

// get_if gives null unless the variant holds that type, so exactly one setter runs for an entry.
void Set(PrefStore& store, const Entry& e) {
  if (const auto* i = std::get_if<int32_t>(&e.value)) store.SetInt(e.key, *i);
  if (const auto* f = std::get_if<float>(&e.value)) store.SetFloat(e.key, *f);
  if (const auto* s = std::get_if<std::string>(&e.value)) store.SetString(e.key, *s);
}

// Checks the value and that reading it as either other type gives the default.
void ExpectHolds(const PrefStore& store, const Entry& e) {
  SCOPED_TRACE("key '" + e.key + "'");
  ASSERT_TRUE(store.HasKey(e.key));
  // No entry in these tests uses these three values, so a getter that returns one of them really
  // fell back to its default.
  constexpr int32_t kIntDefault = -77;
  constexpr float kFloatDefault = -7.5f;
  const std::string kStringDefault = "default";
  if (const auto* i = std::get_if<int32_t>(&e.value)) {
    EXPECT_EQ(store.GetInt(e.key, kIntDefault), *i);
  } else {
    EXPECT_EQ(store.GetInt(e.key, kIntDefault), kIntDefault);
  }
  if (const auto* f = std::get_if<float>(&e.value)) {
    const float got = store.GetFloat(e.key, kFloatDefault);
    // NaN never equals itself, so EXPECT_EQ would fail even on a correct read.
    if (std::isnan(*f)) {
      EXPECT_TRUE(std::isnan(got));
    } else {
      EXPECT_EQ(got, *f);
      // -0.f == 0.f is true, so only the sign bit shows whether negative zero survived.
      EXPECT_EQ(std::signbit(got), std::signbit(*f));
    }
  } else {
    EXPECT_EQ(store.GetFloat(e.key, kFloatDefault), kFloatDefault);
  }
  if (const auto* s = std::get_if<std::string>(&e.value)) {
    EXPECT_EQ(store.GetString(e.key, kStringDefault), *s);
  } else {
    EXPECT_EQ(store.GetString(e.key, kStringDefault), kStringDefault);
  }
}

// Sets every entry, checks them pending, flushes, then checks them again from a fresh store on the file.
void ExpectRoundTrip(const std::filesystem::path& file, const std::vector<Entry>& entries) {
  {
    PrefStore store;
    ASSERT_TRUE(store.Open(file));
    for (const Entry& e : entries) Set(store, e);
    // Runs after all the writes, so an entry that overwrote another one's key shows up here.
    for (const Entry& e : entries) ExpectHolds(store, e);
    ASSERT_TRUE(store.Flush());
  }
  PrefStore reopened;
  ASSERT_TRUE(reopened.Open(file));
  for (const Entry& e : entries) ExpectHolds(reopened, e);
}

TEST_F(PrefsTest, EmptyStoreReadsDefaults) {
  PrefStore in_memory;
  PrefStore on_file;
  ASSERT_TRUE(on_file.Open(File()));
  // A store that was never opened must read the same as one on a new, empty file.
  for (const PrefStore* store : {&in_memory, &on_file}) {
    EXPECT_FALSE(store->HasKey("volume"));
    EXPECT_EQ(store->GetInt("volume"), 0);
    EXPECT_EQ(store->GetInt("volume", 7), 7);
    EXPECT_EQ(store->GetFloat("volume"), 0.f);
    EXPECT_EQ(store->GetFloat("volume", 0.25f), 0.25f);
    EXPECT_EQ(store->GetString("volume"), "");
    EXPECT_EQ(store->GetString("volume", "loud"), "loud");
  }
  EXPECT_TRUE(on_file.Flush());
  EXPECT_TRUE(in_memory.Flush());  // nothing pending: nothing to fail
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(PrefsTest, ValuesKeepTheirTypeAndExactValue) {
  // Floats are compared exactly, so 0.1f must come back with the same bits. The s suffix makes
  // "a\0b"s three characters long, where a plain literal would stop at the zero byte. "42"s must
  // stay a string: GetInt on it has to give the default.
  ExpectRoundTrip(File(), {
                              {"int.zero", 0},
                              {"int.negative", -1},
                              {"int.min", std::numeric_limits<int32_t>::min()},
                              {"int.max", std::numeric_limits<int32_t>::max()},
                              {"float.half", 0.5f},
                              {"float.inexact", 0.1f},
                              {"float.negative_zero", -0.f},
                              {"float.max", FLT_MAX},
                              {"float.denormal", std::numeric_limits<float>::denorm_min()},
                              {"float.inf", std::numeric_limits<float>::infinity()},
                              {"float.minus_inf", -std::numeric_limits<float>::infinity()},
                              {"float.nan", std::numeric_limits<float>::quiet_NaN()},
                              {"string.empty", ""s},
                              {"string.word", "hello"s},
                              {"string.numeric", "42"s},
                              {"string.embedded_nul", "a\0b"s},
                              {"string.large", std::string(200'000, 'x')},
                          });
}

TEST_F(PrefsTest, WritingAnotherTypeReplacesTheKey) {
  {
    PrefStore store;
    ASSERT_TRUE(store.Open(File()));
    store.SetInt("mode", 3);
    ASSERT_TRUE(store.Flush());
  }
  // Works on the same file, so the string replaces the stored int 3 and the float then replaces
  // the string. ExpectHolds also checks that the old type no longer reads back.
  ExpectRoundTrip(File(), {{"mode", "windowed"s}});
  ExpectRoundTrip(File(), {{"mode", 1.5f}});
}

TEST_F(PrefsTest, AwkwardKeysAndValuesRoundTrip) {
  // Each entry has its own value, so two keys treated as one are noticed: if "a\0b" were cut at
  // the zero byte, "a" would read 11 instead of 10. Case, surrounding spaces and the empty key
  // must count as well, and the SQL text must be stored as plain data.
  ExpectRoundTrip(File(), {
                              {"it's", 1},
                              {"say \"hi\"", 2},
                              {"a;b", 3},
                              {"'); DROP TABLE prefs; --", 4},
                              {"%_*?[]", 5},
                              {"ключ", 6},
                              {"鍵", 7},
                              {"🎮 controller", 8},
                              {"", 9},
                              {"a", 10},
                              {"a\0b"s, 11},
                              {"A", 12},
                              {" a ", 13},
                              {std::string(10'000, 'k'), 14},
                              {"value.quotes", "it's \"quoted\"; DROP TABLE prefs; --"s},
                              {"value.unicode", "héllo ✓ 🎮"s},
                          });
}

}  // namespace
