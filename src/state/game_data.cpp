// Stored settings of GameData over the preference store.
#include "state/game_data.h"

#include "engine/prefs/pref_store.h"

namespace {
// Maps each setting to one integer in the preference store. The object keeps no copy, so each
// getter asks the store again and sees the latest write. Renaming a key here would make values
// already saved under the old name read as the defaults.
constexpr const char* kMusic = "is_music_on";
constexpr const char* kSound = "is_sound_on";
constexpr const char* kSymbols = "is_symbols_on";
constexpr const char* kHint = "hint";
}  // namespace

bool GameData::IsBgmOn() const { return eng::PrefStore::Instance().GetInt(kMusic, 1) == 1; }
void GameData::SetIsBgmOn(bool on) { eng::PrefStore::Instance().SetInt(kMusic, on ? 1 : 0); }
bool GameData::IsSoundFxOn() const { return eng::PrefStore::Instance().GetInt(kSound, 1) == 1; }
void GameData::SetIsSoundFxOn(bool on) { eng::PrefStore::Instance().SetInt(kSound, on ? 1 : 0); }
bool GameData::IsSymbolsOn() const { return eng::PrefStore::Instance().GetInt(kSymbols, 0) == 1; }
void GameData::SetIsSymbolsOn(bool on) { eng::PrefStore::Instance().SetInt(kSymbols, on ? 1 : 0); }
int32_t GameData::HintCount() const { return eng::PrefStore::Instance().GetInt(kHint, 10); }
void GameData::SetHintCount(int32_t count) {
  auto& store = eng::PrefStore::Instance();
  // There is no range check here: a negative count is passed on as it is.
  store.SetInt(kHint, count);
  store.Flush();
}
