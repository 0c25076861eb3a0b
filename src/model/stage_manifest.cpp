// Writing, reading and checking SHA256SUMS.
#include "model/stage_manifest.h"

#include "base/sha256.h"

std::string FormatStageManifest(const std::vector<std::pair<std::string, std::string>>& files) {
  std::string out;
  for (const auto& [name, contents] : files) out += sha256::Hex(contents) + "  " + name + "\n";
  return out;
}

Result<std::map<std::string, std::string>> ParseStageManifest(std::string_view text) {
  using R = Result<std::map<std::string, std::string>>;
  std::map<std::string, std::string> out;
  int number = 0;
  while (!text.empty()) {
    ++number;
    const size_t end = text.find('\n');
    // Without a final line break `end` is npos, and substr then takes all that remains.
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty()) continue;
    const std::string where = "manifest line " + std::to_string(number);
    // 64 digest characters, two spaces and a name of at least one make 67. Testing the size first
    // keeps the substr calls within the line.
    if (line.size() < 67 || line.substr(64, 2) != "  ") return R::Fail(where + " is not '<digest>  <file>'");
    // Upper-case digits are refused too, since CheckAgainstManifest compares digests as plain
    // text.
    for (char c : line.substr(0, 64))
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return R::Fail(where + ": the digest is not hex");
    const std::string name(line.substr(66));
    // emplace leaves an existing entry alone and reports it, so a file listed twice fails the
    // whole manifest, even with equal digests.
    if (!out.emplace(name, std::string(line.substr(0, 64))).second) return R::Fail(where + ": " + name + " again");
  }
  return out;
}

// Returns an empty string when the contents match; otherwise a phrase without the file's name,
// which the caller has to supply.
std::string CheckAgainstManifest(const std::map<std::string, std::string>& manifest, const std::string& file,
                                 std::string_view contents) {
  auto it = manifest.find(file);
  if (it == manifest.end()) return "not listed in the pack's " + std::string(kStageManifestName);
  if (it->second != sha256::Hex(contents))
    return "damaged or altered (its digest differs from the pack's " + std::string(kStageManifestName) + ")";
  return {};
}
