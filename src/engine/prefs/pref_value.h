// Value and container types shared by the preference store's memory side and its file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <variant>

namespace eng::prefs {

// The alternative's index is the type code written to disk: never reorder.
using PrefValue = std::variant<int32_t, float, std::string>;
inline constexpr int kIntType = 0;
inline constexpr int kFloatType = 1;
inline constexpr int kStringType = 2;
static_assert(std::is_same_v<std::variant_alternative_t<kIntType, PrefValue>, int32_t>);
static_assert(std::is_same_v<std::variant_alternative_t<kFloatType, PrefValue>, float>);
static_assert(std::is_same_v<std::variant_alternative_t<kStringType, PrefValue>, std::string>);

// Transparent so lookups by string_view don't allocate.
struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};
using PrefMap = std::unordered_map<std::string, PrefValue, KeyHash, std::equal_to<>>;
using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

}  // namespace eng::prefs
