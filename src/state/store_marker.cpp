// Stores made before the marker existed start clean once; stores made by this build never lose anything.
#include "state/store_marker.h"

#include <string>

#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "state/define.h"

namespace {

constexpr const char* kMarker = "global_build";

// Every fixed key of the saved-progress table; the per-stage keys are checked by number.
constexpr const char* kCurrentKeys[] = {
    "hint", "is_music_on", "is_sound_on", "last_cleared_stage", "init", "UserData", Define::kBLACK_TOP_SCORE,
    Define::KEY_LAUNCH_COUNT, "FirstOpen", "FirstInstall", "StrictRetentionDay1", "StrictRetentionDay2",
    "StrictRetentionDay3", "StrictRetentionDay7", "daily_bonus_time", "like_facebook_time", "did_show_rate",
    "language", "fix_heart_time", "HeartTime", "unlimited_heart_time", "is_gave_free_unlimited_heart"};

}  // namespace

bool HoldsCurrentKeys(const eng::PrefStore& prefs) {
  for (const char* key : kCurrentKeys)
    if (prefs.HasKey(key)) return true;
  for (int n = 1; n <= Define::STAGE_MAX; ++n) {
    const std::string number = std::to_string(n);
    if (prefs.HasKey("stage_star_" + number) || prefs.HasKey("stage_score_" + number)) return true;
  }
  return false;
}

void PrepareStoreMarker(eng::PrefStore& prefs) {
  if (prefs.HasKey(kMarker)) return;
  if (HoldsCurrentKeys(prefs)) {
    eng::Log::Info("store without the build marker holds this build's keys: kept");
  } else {
    prefs.DeleteAll();
  }
  prefs.SetInt(kMarker, 1);
  prefs.Flush();
}
