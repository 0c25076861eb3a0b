// The one-time clean-up of stores older than the "global_build" marker, run as soon as the store opens.
#pragma once

namespace eng {
class PrefStore;
}

// True when the store holds any key this build reads or writes (the saved-progress key table).
bool HoldsCurrentKeys(const eng::PrefStore& prefs);

// A store without "global_build" is cleared only when it holds no key of this build (so progress made
// by a launch that never showed the title stays); then the marker is written and flushed. Idempotent.
void PrepareStoreMarker(eng::PrefStore& prefs);
