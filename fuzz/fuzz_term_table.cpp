// The term table: any document loads or is refused with a reason; a loaded one answers every lookup.
#include <cstdint>
#include <string_view>

#include "engine/l10n/localization.h"
#include "engine/log.h"
#include "engine/render.h"

// No renderer here: font lookups answer from the table alone.
namespace eng {
Renderer* CurrentRenderer() { return nullptr; }
}  // namespace eng

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    eng::Log::SetSink([](eng::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  const std::string_view json(reinterpret_cast<const char*>(data), size);
  eng::Localization::Reset();
  if (eng::Localization::LoadTable(json)) return 0;  // refused, with its reason
  for (const auto& language : eng::Localization::Languages()) eng::Localization::SetCurrentLanguage(language.name);
  for (const std::string& term : eng::Localization::Terms()) eng::Localization::Translate(term, {"1", "2"});
  return 0;
}
