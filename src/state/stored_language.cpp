// Applies the stored language choice.
#include "state/stored_language.h"

#include "engine/l10n/localization.h"
#include "engine/prefs/pref_store.h"

// Checks the stored key first, then the localization table, and switches only when both pass;
// otherwise the current language stays.
bool ApplyStoredLanguage() {
  auto& prefs = eng::PrefStore::Instance();
  if (!prefs.HasKey("language")) return false;
  const std::string stored = prefs.GetString("language");
  if (!eng::Localization::HasLanguage(stored)) return false;
  eng::Localization::SetCurrentLanguage(stored);
  return true;
}
