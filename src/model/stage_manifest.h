// The stage pack's manifest, SHA256SUMS beside the stage files: one "<sha256 hex>  <file name>" line a
// file, the format `sha256sum` writes and `sha256sum -c` checks. The game refuses a pack stage whose
// bytes do not match it, so a damaged or altered file is never played as another board.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"

inline constexpr const char* kStageManifestName = "SHA256SUMS";

// Lines for (file name, contents) pairs, in the order given.
std::string FormatStageManifest(const std::vector<std::pair<std::string, std::string>>& files);

// File name to digest; refused (with the line) when a line is not "<64 hex>  <name>" or a name repeats.
Result<std::map<std::string, std::string>> ParseStageManifest(std::string_view text);

// Empty when `contents` is what the manifest lists for `file`; otherwise why not.
std::string CheckAgainstManifest(const std::map<std::string, std::string>& manifest, const std::string& file,
                                 std::string_view contents);
